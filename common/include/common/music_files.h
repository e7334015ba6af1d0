#pragma once
// The 44 music pieces, by the index the client and the server name them with:
// general themes (0 to 8; 8 plays at start-up), town themes (9 to 24), places
// (25 to 33), taverns (34 to 37), combat (38 to 40), and events (41 to 43).
// Each is a MIDI file in the installation's "music" folder.

#include <array>
#include <cstdint>

namespace ks {

constexpr uint16_t kMusicCount = 44;

inline constexpr std::array<const char*, kMusicCount> kMusicFiles = {
    "oldhaven.mid",  "create1.mid",    "stones.mid",     "wanderer.mid",  "lowland.mid",   "northwind.mid",
    "harvest.mid",   "quietdawn.mid",  "elvara.mid",     "brightport.mid", "ashford.mid",  "cairnmoor.mid",
    "dunmere.mid",   "embervale.mid",  "fallowby.mid",   "greywater.mid", "highcrest.mid", "ironhold.mid",
    "larkspur.mid",  "marrowgate.mid", "nettlewick.mid", "oakshade.mid",  "ravensong.mid", "saltmarsh.mid",
    "thornbury.mid", "cave01.mid",     "dungeon9.mid",   "forest_a.mid",  "intown01.mid",  "jungle_a.mid",
    "mountn_a.mid",  "plains_a.mid",   "sailing.mid",    "swamp_a.mid",   "tavern01.mid",  "tavern02.mid",
    "tavern03.mid",  "tavern04.mid",   "combat1.mid",    "combat2.mid",   "combat3.mid",   "approach.mid",
    "death.mid",     "victory.mid",
};

}  // namespace ks
