/*
 * Implements the screens' LoginRequests by forwarding each call to the client's CLogin, except
 * connected(), which asks the network session whether its connection has a socket. It keeps
 * references only, so the CLogin and CNetSession passed in must outlive it.
 */
#pragma once
// The screens' requests carried out by the client's login sequence.

#include "net/login.h"
#include "net/session.h"
#include "screens/login_screens.h"

namespace ks::screens {

class CLoginRequests final : public LoginRequests {
public:
    CLoginRequests(CLogin& login, CNetSession& session) : login_(login), session_(session) {}
    bool connected() override { return session_.connection().hasSocket(); }
    bool connect() override { return login_.connectToLoginServer(); }
    void accountLogin(std::string_view account, std::string_view password, uint8_t key) override {
        login_.requestAccountLogin(account, password, key);
    }
    uint8_t nextLoginKey() override { return login_.nextLoginKey(); }
    void play(std::string_view name, std::string_view password, int slot) override {
        login_.requestPlay(name, password, slot);
    }
    // Deleting a character maps to requestDelete.
    void remove(std::string_view password, int slot) override { login_.requestDelete(password, slot); }
    void changePassword(std::string_view oldPassword, std::string_view newPassword, int slot) override {
        login_.requestChangePassword(oldPassword, newPassword, slot);
    }
    void leave() override { login_.leaveCharacterList(); }

private:
    CLogin& login_;
    CNetSession& session_;
};

}  // namespace ks::screens
