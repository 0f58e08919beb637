/*
 * Marks question ids as pending in a set shared with each claim. A claim removes its id when it is
 * destroyed or overwritten; a claim that has been moved from removes nothing.
 */
#include "collections/FavouriteClaims.h"

#include <utility>

namespace collections {

FavouriteClaims::Claim FavouriteClaims::claim(qint64 levelId) {
    if (pending_->contains(levelId)) {
        return {};
    }
    pending_->insert(levelId);
    return Claim(pending_, levelId);
}

FavouriteClaims::Claim::Claim(Claim&& other) noexcept
    : pending_(std::exchange(other.pending_, {})), levelId_(other.levelId_) {}

FavouriteClaims::Claim& FavouriteClaims::Claim::operator=(Claim&& other) noexcept {
    if (this != &other) {
        release();
        pending_ = std::exchange(other.pending_, {});
        levelId_ = other.levelId_;
    }
    return *this;
}

FavouriteClaims::Claim::~Claim() {
    release();
}

void FavouriteClaims::Claim::release() {
    // The pointer is weak, so once the FavouriteClaims is gone the claim has no set left to clear.
    if (const auto pending = pending_.lock()) {
        pending->remove(levelId_);
    }
    pending_.reset();
}

} // namespace collections
