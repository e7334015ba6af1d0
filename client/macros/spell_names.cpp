// The client's spell table: eight circles of ten spells.

#include "macros/macro_file.h"

namespace ks::macros {

const std::array<std::string_view, 80> kSpellNames = {
    // First circle
    "Candlelight", "Mend Cut", "Spark", "Dim Sight", "Quick Step", "Ward Skin", "Heavy Feet", "Bread Loaf",
    "Weak Mind", "Weak Arm",
    // Second circle
    "Lucky Hand", "Sharp Mind", "Strong Arm", "Hex Lock", "Purge Venom", "Shield Wall", "Mind Jab", "Tripwire",
    "Lock Open", "Ease Pain",
    // Third circle
    "Sealing", "Flame Dart", "Blinding", "Float Item", "Lesser Ward", "Venom Touch", "Short Jump", "Dust Cloud",
    "Arcane Bolt", "Mirror Skin",
    // Fourth circle
    "Full Bless", "Fire Ring", "Mana Drain", "Mass Mend", "Fear", "Recall Mark", "Chain Lightning", "Seal Door",
    "Poison Field", "Stone Skin",
    // Fifth circle
    "Dispel Field", "Fire Field", "Energy Net", "Mind Blast", "Paralyse", "Summon Beast", "Lightning Fall",
    "Hide Self", "Reveal", "Spell Turn",
    // Sixth circle
    "Dispel", "Energy Bolt", "Explosion", "Invisibility", "Mark Rune", "Mass Curse", "Paralyse Field",
    "Mass Blind", "Sleep", "Mass Reveal",
    // Seventh circle
    "Chain Bolt", "Energy Field", "Flame Storm", "Gate", "Mana Void", "Mass Dispel", "Meteor", "Polymorph",
    "Stone Wall", "Wither",
    // Eighth circle
    "Earthquake", "Energy Vortex", "Resurrect", "Air Spirit", "Summon Daemon", "Earth Spirit", "Fire Spirit",
    "Water Spirit", "Tempest", "Time Stop",
};

}  // namespace ks::macros
