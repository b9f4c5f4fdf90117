#pragma once
// Whether location can be used at all: services on and the user's answer not a refusal (not yet
// asked and restricted count as usable).
namespace skyvela {

struct LocationManagerSkyvela {
    static bool locationServicesEnabledOrAuthorized();
};

}  // namespace skyvela
