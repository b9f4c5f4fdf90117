#pragma once
// A curve from 0 to 1 over t in 0…1 that a key-frame animation follows between its start and
// end values.

namespace skyvela {

class Evaluate {
public:
    virtual ~Evaluate() = default;
    virtual double evaluateAt(double t) const = 0;
};

}  // namespace skyvela
