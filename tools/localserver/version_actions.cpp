// The data version exchange of the local server: a client in direct-server
// mode is brought up to the version of the installation the server reads.

#include "local_server.h"

#include "data/version_records.h"
#include "worldbuilder/world_layout.h"

namespace ks::server {

namespace L = wb::layout;

bool LocalServer::openVersions() {
    if (!options_.serveVersions || !options_.plain || options_.dataDir.empty()) return true;
    versions_ = std::make_unique<VersionService>();
    VersioningArea area = VersioningArea::clamped(L::kTownX0, L::kTownY0, L::kTownSize, L::kTownSize);
    if (versions_->open(options_.dataDir, area, error_)) return true;
    versions_.reset();
    return false;
}

void LocalServer::startVersions(Session& s) {
    if (versions_) send(s, {version_msg::Start, 0});
}

void LocalServer::answerVersionRequest(Session& s, ByteReader& r) {
    uint32_t node = r.u32be();
    int32_t hash = r.i32be();
    if (!versions_ || !r.ok()) return;
    for (const std::vector<uint8_t>& m : versions_->answer(node, hash)) send(s, m);
}

size_t LocalServer::versionRecordsSent() {
    std::lock_guard lock(mutex_);
    return versions_ ? versions_->recordsSent() : 0;
}

}  // namespace ks::server
