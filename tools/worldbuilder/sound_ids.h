#pragma once
// Numbers of the sounds the world builder writes. The client plays some by
// itself (footsteps, hurt sounds, the window sounds); the local server asks
// for the others.

#include <cstdint>

namespace ks::wb::sounds {

enum : uint16_t {
    kAmbientMeadow = 1,  // loops the server sets as the ambient sound
    kAmbientWind = 2,
    kLidClose = 44,
    kLidOpen = 45,
    kDrawerClose = 46,
    kDrawerOpen = 47,
    kPackOpen = 72,
    kBoxOpen = 79,
    kRefused = 81,
    kGoldDrop = 87,
    kPackClose = 88,
    kBow = 256,        // a rustle of cloth
    kDeath = 257,      // a fall to the ground
    kWarOn = 258,      // a blade drawn
    kWarOff = 259,     // a blade sheathed
    kPawStep = 260,    // an animal's step (figures below body 400 play none of their own)
    kHoofStep1 = 297,  // mounted steps
    kHoofStep2 = 298,
    kStep1 = 299,      // footsteps
    kStep2 = 300,
    kHurtOddFirst = 331,   // odd bodies: 331 to 335
    kHurtEvenFirst = 340,  // even bodies: 340 to 344
    kChime = 500,
};
constexpr int kHurtSounds = 5;

}  // namespace ks::wb::sounds
