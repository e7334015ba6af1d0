// The settings of a maximum installation: ks.cfg (private, CR LF lines),
// login.cfg and chardata.kdt (five speech hues, then five emote hues).

#include <string>

#include "worldbuilder/writers.h"

namespace ks::wb {

bool writeSettingsFiles(const BuildSettings& s, COutputDir& out) {
    // One key and one word per line; the data lies in the installation itself.
    const char* lines[][2] = {
        {"DownloadUpdates", "off"},
        {"CdRomDataPath", s.installDir.c_str()},
        {"CacheSize", "0"},
        {"HdUsage", "max"},
        {"Sound", "on"},
        {"SoundVol", "255"},
        {"Music", "on"},
        {"MusicVol", "255"},
        {"ObscenityFilter", "off"},
        {"PageFlip", "on"},
        {"FrameCounter", "off"},
        {"SavePassword", "off"},
        {"FullScreen", "off"},
        {"ShowIntroAnim", s.intro ? "yes" : "no"},
    };
    std::string cfg;
    for (auto& l : lines) cfg += std::string(l[0]) + "=" + l[1] + "\r\n";
    if (!out.writeText("ks.cfg", cfg, 0600, true)) return false;

    std::string login = "LoginServer=127.0.0.1," + std::to_string(s.loginPort) + "\r\n";
    if (!out.writeText("login.cfg", login, 0644, true)) return false;

    Bytes chardata;
    for (int i = 0; i < 5; ++i) put16(chardata, 2);
    for (int i = 0; i < 5; ++i) put16(chardata, 2);
    if (!out.write("chardata.kdt", chardata, 0644, true)) return false;
    return !s.intro || writeIntroVideo(out);
}

}  // namespace ks::wb
