#pragma once
// The report channel of PlanetHelper (no operations yet).
namespace skyvela {

class PlanetHelperDelegate {
public:
    virtual ~PlanetHelperDelegate() = default;
};

}  // namespace skyvela
