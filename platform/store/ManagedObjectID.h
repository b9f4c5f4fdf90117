#pragma once
// The identity of a managed object. New objects have a temporary identifier until their first
// save into the store gives them a permanent one; the change shows through every copy of the
// identifier, in every context. A permanent identifier has a stable URI form,
// "skyvela-store://<store-uuid>/<Entity>/p<primary key>", that the coordinator turns back into an
// identifier (managedObjectIDForURIRepresentation).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/store/AttributeValue.h"

namespace platform {

class EntityDescription;

namespace detail {
struct ObjectIDImpl {
    const EntityDescription* entity = nullptr;
    std::atomic<std::int64_t> primaryKey{0};  // 0 while temporary
    std::string storeUUID;                    // written once, before primaryKey is published
    UUID temporaryTag;
};
}  // namespace detail

class ManagedObjectID {
public:
    ManagedObjectID() = default;  // no object
    explicit ManagedObjectID(std::shared_ptr<detail::ObjectIDImpl> impl) : impl_(std::move(impl)) {}

    explicit operator bool() const { return impl_ != nullptr; }
    const EntityDescription* entity() const { return impl_ ? impl_->entity : nullptr; }
    bool isTemporaryID() const { return !impl_ || impl_->primaryKey.load(std::memory_order_acquire) == 0; }
    // The row's primary key in the store; 0 while temporary.
    std::int64_t primaryKey() const { return impl_ ? impl_->primaryKey.load(std::memory_order_acquire) : 0; }
    const std::string& storeUUID() const;

    // "skyvela-store://<store-uuid>/<Entity>/p<pk>", or "skyvela-store:///<Entity>/t<uuid>" while
    // temporary (which never resolves back to an object).
    std::string URIRepresentation() const;

    // The same object: the same identifier, or the same row of the same store.
    bool operator==(const ManagedObjectID& other) const;

    // Stable while the identifier lives (used for maps inside one coordinator).
    const detail::ObjectIDImpl* identity() const { return impl_.get(); }
    const std::shared_ptr<detail::ObjectIDImpl>& impl() const { return impl_; }

private:
    std::shared_ptr<detail::ObjectIDImpl> impl_;
};

}  // namespace platform
