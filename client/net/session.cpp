/*
 * Owns the current connection plus at most one kept aside, and delays deleting connections while a
 * poll runs. During the poll, retire parks them in retired_. poll clears that list and runs the
 * deferred work only after the current connection's poll has returned.
 */
#include "net/session.h"

namespace ks {

CNetSession::CNetSession(CNetInfo& info, CDispatcher& dispatcher, bool directServer)
    : info_(info), dispatcher_(dispatcher), directServer_(directServer), current_(makeConnection()) {}

CNetSession::~CNetSession() = default;

std::unique_ptr<CConnection> CNetSession::makeConnection() {
    auto c = std::make_unique<CConnection>(info_, dispatcher_, directServer_);
    CConnection* raw = c.get();
    // Errors from a connection that has since been replaced or set aside are ignored.
    c->setErrorHandler([this, raw] {
        if (raw == current_.get() && onError_) onError_();
    });
    return c;
}

void CNetSession::retire(std::unique_ptr<CConnection> c) {
    if (!c) return;
    c->closeSocket();
    if (polling_)
        retired_.push_back(std::move(c));
    // else: deleted here
}

void CNetSession::replaceConnection(std::unique_ptr<CConnection> next, bool keepOldAside) {
    if (!next) next = makeConnection();
    std::unique_ptr<CConnection> old = std::move(current_);
    current_ = std::move(next);
    if (old) old->closeSocket();
    if (keepOldAside) {
        // Only one connection is kept aside; an earlier one is retired.
        retire(std::move(aside_));
        aside_ = std::move(old);
    } else {
        retire(std::move(old));
    }
}

void CNetSession::dropConnection() {
    retire(std::move(aside_));
    replaceConnection(makeConnection(), false);
}

void CNetSession::releaseAside() { retire(std::move(aside_)); }

void CNetSession::poll() {
    polling_ = true;
    current_->poll();
    polling_ = false;
    retired_.clear();
    runDeferred();
}

void CNetSession::defer(std::function<void()> work) {
    if (polling_)
        deferred_.push_back(std::move(work));
    else
        work();
}

void CNetSession::runDeferred() {
    while (!deferred_.empty()) {
        std::vector<std::function<void()>> work;
        // Swapping lets work deferred while this batch runs land in a fresh list for the next pass
        // of the loop.
        work.swap(deferred_);
        for (auto& w : work) w();
        retired_.clear();
    }
}

}  // namespace ks
