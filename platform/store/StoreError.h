#pragma once
// Errors of the object store: domain "SkyvelaStore" and the codes below.
#include <string>

#include "platform/foundation/Error.h"

namespace platform {

inline constexpr const char* kStoreErrorDomain = "SkyvelaStore";

enum StoreErrorCode : long {
    kStoreErrorCorruptFile = 259,             // the file is damaged or is not a database
    kStoreErrorFileNotFound = 260,            // a read-only store file is missing
    kStoreErrorNoPermission = 513,            // the file or its folder cannot be opened or written
    kStoreErrorOutOfSpace = 640,              // the disk is full
    kStoreErrorDanglingReference = 1550,      // a relation points at an object that is not saved
    kStoreErrorMissingMandatoryValue = 1570,  // a non-optional attribute has no value
    kStoreErrorObjectNotFound = 133000,       // no such object in the store
    kStoreErrorMergeConflict = 133020,        // the object changed since it was read
    kStoreErrorIncompatibleStore = 134020,    // the file is not a store of this model
    kStoreErrorNoStore = 134060,              // the coordinator has no store
    kStoreErrorSQLite = 134180,               // the database failed (open, read, write)
    kStoreErrorPredicateTooDeep = 134190,     // a fetch predicate nests deeper than Predicate::kMaxDepth
};

inline Error storeError(long code, std::string description) {
    return Error{kStoreErrorDomain, code, std::move(description)};
}

}  // namespace platform
