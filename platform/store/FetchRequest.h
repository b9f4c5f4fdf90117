#pragma once
// What to fetch: an entity (with its sub-entities), a predicate, sort descriptors, a limit.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/store/Predicate.h"

namespace platform {

struct SortDescriptor {
    std::string key;               // a key path through to-one relations ("brand.name")
    bool ascending = true;
    bool caseInsensitive = false;  // texts compared case-folded
};

class FetchRequest {
public:
    FetchRequest() = default;
    explicit FetchRequest(std::string entityName) : entityName_(std::move(entityName)) {}
    static FetchRequest fetchRequestWithEntityName(std::string entityName) { return FetchRequest(std::move(entityName)); }

    const std::string& entityName() const { return entityName_; }
    void setEntityName(std::string name) { entityName_ = std::move(name); }
    const Predicate::Ptr& predicate() const { return predicate_; }
    void setPredicate(Predicate::Ptr predicate) { predicate_ = std::move(predicate); }
    const std::vector<SortDescriptor>& sortDescriptors() const { return sortDescriptors_; }
    void setSortDescriptors(std::vector<SortDescriptor> descriptors) { sortDescriptors_ = std::move(descriptors); }
    // 0: no limit.
    std::size_t fetchLimit() const { return fetchLimit_; }
    void setFetchLimit(std::size_t limit) { fetchLimit_ = limit; }
    std::size_t fetchOffset() const { return fetchOffset_; }
    void setFetchOffset(std::size_t offset) { fetchOffset_ = offset; }
    // Accepted for the callers that set it; results are always complete.
    std::size_t fetchBatchSize() const { return fetchBatchSize_; }
    void setFetchBatchSize(std::size_t size) { fetchBatchSize_ = size; }
    bool includesSubentities() const { return includesSubentities_; }
    void setIncludesSubentities(bool v) { includesSubentities_ = v; }

private:
    std::string entityName_;
    Predicate::Ptr predicate_;
    std::vector<SortDescriptor> sortDescriptors_;
    std::size_t fetchLimit_ = 0;
    std::size_t fetchOffset_ = 0;
    std::size_t fetchBatchSize_ = 0;
    bool includesSubentities_ = true;
};

}  // namespace platform
