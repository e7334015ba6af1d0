#pragma once
// The slot for the current connection. There is always a current connection
// (one without a socket when unconnected). A connection may be replaced while
// its own poll is running (a relay is handled inside that poll), so replaced
// connections are only deleted once the poll has returned.

#include <functional>
#include <memory>
#include <vector>

#include "net/connection.h"

namespace ks {

class CNetSession {
public:
    CNetSession(CNetInfo& info, CDispatcher& dispatcher, bool directServer);
    ~CNetSession();

    CConnection& connection() { return *current_; }
    const CConnection& connection() const { return *current_; }
    CNetInfo& info() { return info_; }
    CDispatcher& dispatcher() { return dispatcher_; }
    bool directServer() const { return directServer_; }

    // A new unconnected connection wired to this session's error handler.
    std::unique_ptr<CConnection> makeConnection();

    // Makes `next` the current connection. The old one's socket is closed; it
    // is kept aside until releaseAside() when keepOldAside is set (the relay),
    // else deleted after the running poll.
    void replaceConnection(std::unique_ptr<CConnection> next, bool keepOldAside);
    // Drops the current connection (and anything kept aside) and puts an
    // unconnected one in its place.
    void dropConnection();
    // World entry: the login connection kept aside by the relay is deleted.
    void releaseAside();
    bool hasAside() const { return aside_ != nullptr; }

    // Once per main-loop pass: polls the current connection, then deletes
    // retired connections and runs work deferred during the poll.
    void poll();
    // Runs `work` after the current poll (at once when no poll is running).
    void defer(std::function<void()> work);

    bool send(const CMessage& message) { return current_->sendMessage(message); }

    // Called on a connection error of the current connection.
    void setConnectionErrorHandler(std::function<void()> handler) { onError_ = std::move(handler); }

private:
    void retire(std::unique_ptr<CConnection> c);
    void runDeferred();

    CNetInfo& info_;
    CDispatcher& dispatcher_;
    bool directServer_;
    std::unique_ptr<CConnection> current_;
    std::unique_ptr<CConnection> aside_;
    std::vector<std::unique_ptr<CConnection>> retired_;
    std::vector<std::function<void()>> deferred_;
    std::function<void()> onError_;
    bool polling_ = false;
};

}  // namespace ks
