#pragma once

#include <QSet>
#include <QtGlobal>
#include <memory>

namespace collections {

// Clicks on a question's favourite button are handled one at a time: the page answers its caption asynchronously,
// and a click arriving before the caption changed would add a second row. A click that arrives while the previous
// toggle of that question is still being handled is dropped. A claim holds its question until it is destroyed (also
// when the page never answers and its callback is dropped); it may outlive the claims it came from.
class FavouriteClaims {
public:
    class Claim {
    public:
        Claim() = default;
        Claim(Claim&& other) noexcept;
        Claim& operator=(Claim&& other) noexcept;
        ~Claim();
        explicit operator bool() const { return !pending_.expired(); }

    private:
        friend class FavouriteClaims;
        Claim(std::weak_ptr<QSet<qint64>> pending, qint64 levelId) : pending_(std::move(pending)), levelId_(levelId) {}
        void release();
        std::weak_ptr<QSet<qint64>> pending_;
        qint64 levelId_ = 0;
    };

    // An empty claim when a toggle of the question is being handled.
    Claim claim(qint64 levelId);
    bool pending(qint64 levelId) const { return pending_->contains(levelId); }

private:
    std::shared_ptr<QSet<qint64>> pending_ = std::make_shared<QSet<qint64>>();
};

} // namespace collections
