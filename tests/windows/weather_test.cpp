// Weather over the screen, with a random source whose first numbers are set
// by each test (a seeded generator gives the rest).

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "art_fixture.h"
#include "data/data_store.h"
#include "data/gump.h"
#include "fixture.h"
#include "render/screen_buffer.h"
#include "ui/gump_manager.h"
#include "windows/weather.h"

namespace ks::windows {
namespace {

// Each test gets a freshly built data directory, gump manager and weather, fed by a random source
// whose first numbers the test can script.
class WeatherTest : public ::testing::Test {
protected:
    void SetUp() override { open({6000, 6001, 6002}); }

    // Flake art of 4 + (id - 6000) pixels square for each id given.
    void open(const std::vector<int>& flakeArts) {
        // The weather is destroyed before the manager it was built on.
        weather.reset();
        manager.reset();
        ks::test::IndexedFiles gumps;
        for (int id : flakeArts) {
            // Art 6000 + k is 4 + k pixels square, and each row is one run of colour 0x7000 + k.
            int side = 4 + id - 6000;
            std::vector<std::vector<std::pair<uint16_t, uint16_t>>> rows(size_t(side),
                                                                          {{Pixel(0x7000 + id - 6000), uint16_t(side)}});
            // The last value packs the side into both halves, for example 0x00040004 for art 6000.
            gumps.add(uint32_t(id), ks::test::gumpRecord(rows), int32_t(uint32_t(side) << 16 | uint32_t(side)));
        }
        gumps.write(dir.path(), GumpIdx);
        ks::test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> messages;
        store = std::make_unique<DataStore>();
        ASSERT_TRUE(store->open({dir.path(), dir.path(), true, 0}, messages));
        reader = std::make_unique<GumpReader>(*store);
        ui::UiServices s;
        s.gumps = reader.get();
        manager = std::make_unique<ui::CGumpManager>(screen, std::move(s));
        weather = std::make_unique<CWeather>(*manager, [this] { return next(); });
    }

    // Counts every draw; scripted numbers are used first, then the seeded generator.
    uint32_t next() {
        ++draws;
        if (script.empty()) {
            uint32_t v = uint32_t(rng() & 0x7FFFFFFF);
            // With noChanceGusts set, a random value whose remainder by 25000 is 10 is moved up by
            // one, so only a scripted value such as 10 has that remainder.
            return noChanceGusts && v % 25000 == 10 ? v + 1 : v;
        }
        uint32_t v = script.front();
        script.pop_front();
        return v;
    }

    // Collects the live particles in slot order and skips empty slots.
    std::vector<CWeatherParticle*> particles() const {
        std::vector<CWeatherParticle*> out;
        for (int i = 0; i < CWeather::kMaxParticles; ++i)
            if (CWeatherParticle* p = weather->particle(i)) out.push_back(p);
        return out;
    }

    ks::test::TempDir dir;
    std::unique_ptr<DataStore> store;
    std::unique_ptr<GumpReader> reader;
    ScreenBuffer screen;
    std::unique_ptr<ui::CGumpManager> manager;
    std::unique_ptr<CWeather> weather;
    std::deque<uint32_t> script;
    std::mt19937 rng{1234};
    int draws = 0;
    bool noChanceGusts = false;  // only scripted numbers start a gust
};

// The three scripted numbers give the first drop's x, its y and a life of 10 + 5 = 15.
TEST_F(WeatherTest, DropsStartAtRandomPlacesAndFallSixteenEachWay) {
    script = {100, 200, 5};  // the first drop: x, y, life 10 + 5
    weather->setWeather(1, 20);
    ASSERT_EQ(weather->kind(), CWeather::Drops);
    auto ps = particles();
    ASSERT_EQ(ps.size(), 20u);
    EXPECT_EQ(ps[0]->x, 100);
    EXPECT_EQ(ps[0]->y, 200);
    EXPECT_EQ(ps[0]->life, 15);
    const Pixel L = 0x01A5, D = 0x001E;
    const Pixel picture[3][3] = {{L, D, D}, {L, D, L}, {D, D, L}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(ps[0]->frames[0].at(x, y), picture[y][x]) << x << "," << y;
    for (CWeatherParticle* p : ps) {
        EXPECT_EQ(p->dx, 16);
        EXPECT_EQ(p->dy, 16);
        EXPECT_GE(p->life, 10);
        EXPECT_LT(p->life, 20);
    }
    // In front of every window, and never hit.
    EXPECT_EQ(manager->topLevel().front(), ps.back());
    EXPECT_EQ(manager->FindGumpAt(101, 201), nullptr);

    std::vector<std::pair<int, int>> before;
    for (CWeatherParticle* p : ps) before.push_back({p->x, p->y});
    weather->tick();
    for (size_t i = 0; i < ps.size(); ++i) {
        // Each tick moves a drop 16 left and 16 down.
        EXPECT_EQ(ps[i]->x, before[i].first - 16);
        EXPECT_EQ(ps[i]->y, before[i].second + 16);
    }
}

TEST_F(WeatherTest, ARespawnedDropStartsAgainSlower) {
    script = {10, 20, 0};  // life 10
    weather->setWeather(1, 1);
    CWeatherParticle* p = particles().at(0);
    // After nine ticks the drop has moved to 10 - 144 = -134.
    for (int i = 0; i < 9; ++i) weather->tick();
    EXPECT_EQ(p->x, 10 - 9 * 16);
    // On respawn, 3 gives dx 2 + 3 = 5, 0 gives dy 2, and 9 gives a life of 10 + 9 = 19.
    script = {3, 0, 300, 400, 9};  // dx 5, dy 2, x, y, life 19
    weather->tick();
    EXPECT_EQ(p->dx, 5);
    EXPECT_EQ(p->dy, 2);
    EXPECT_EQ(p->x, 300);
    EXPECT_EQ(p->y, 400);
    EXPECT_EQ(p->life, 19);
    weather->tick();
    EXPECT_EQ(p->x, 295);
    EXPECT_EQ(p->y, 402);
}

TEST_F(WeatherTest, AnAmountAboveSeventyCreatesNothing) {
    // The amount is recorded even when no particles are made.
    weather->setWeather(1, 80);
    EXPECT_EQ(weather->kind(), CWeather::Drops);
    EXPECT_EQ(weather->count(), 80);
    EXPECT_EQ(weather->particleCount(), 0);
    weather->setWeather(1, 70);
    EXPECT_EQ(weather->particleCount(), 70);
}

TEST_F(WeatherTest, TypesOtherThanDropsAndFlakesStartNothing) {
    for (uint8_t type : {0, 3, 4, 255}) {
        weather->setWeather(type, 10);
        EXPECT_EQ(weather->kind(), CWeather::None) << int(type);
        EXPECT_EQ(weather->particleCount(), 0) << int(type);
    }
}

// Type 0 also removes every particle window from the manager.
TEST_F(WeatherTest, TypeZeroStopsEverythingAndAddsNothingAfter) {
    weather->setWeather(1, 20);
    weather->setWeather(0, 30);
    EXPECT_EQ(weather->kind(), CWeather::None);
    EXPECT_EQ(weather->particleCount(), 0);
    EXPECT_TRUE(manager->topLevel().empty());
    weather->tick();
    EXPECT_EQ(weather->particleCount(), 0);
}

// The five running drops keep their 3-pixel width; three flakes are added to reach 8, and the kind
// stays Drops.
TEST_F(WeatherTest, FlakesJoinRunningDrops) {
    weather->setWeather(1, 5);
    weather->setWeather(2, 8);
    auto ps = particles();
    ASSERT_EQ(ps.size(), 8u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(ps[i]->width, 3);
    for (size_t i = 5; i < 8; ++i) {
        EXPECT_GE(ps[i]->width, 4);
        EXPECT_GE(ps[i]->dx, 2);
        EXPECT_LE(ps[i]->dx, 5);
        EXPECT_GE(ps[i]->life, 40);
    }
    EXPECT_EQ(weather->kind(), CWeather::Drops);
}

TEST_F(WeatherTest, TypeFourOnlyDrawsTwoNumbers) {
    weather->setWeather(2, 10);
    std::vector<std::pair<int, int>> before;
    for (CWeatherParticle* p : particles()) before.push_back({p->x, p->y});
    int drawsBefore = draws;
    // Type 4 uses two random numbers and leaves every particle where it was.
    weather->setWeather(4, 60);
    EXPECT_EQ(draws - drawsBefore, 2);
    auto ps = particles();
    ASSERT_EQ(ps.size(), before.size());
    for (size_t i = 0; i < ps.size(); ++i) EXPECT_EQ(std::make_pair(ps[i]->x, ps[i]->y), before[i]);
}

TEST_F(WeatherTest, RepeatedMessagesConvergeOnTheAmount) {
    weather->setWeather(1, 10);
    struct Step {
        int amount, expected;
    } steps[] = {{20, 20}, {20, 20}, {20, 20}, {5, 5}, {5, 5}, {0, 0}, {12, 12}, {80, 12}};
    for (const Step& s : steps) {
        weather->setWeather(1, uint8_t(s.amount));
        EXPECT_EQ(weather->particleCount(), s.expected) << s.amount;
    }
}

TEST_F(WeatherTest, RemovalStopsWhenNoParticleIsLeft) {
    weather->setWeather(1, 20);
    // Closing every window removes the particles without the weather being told, and particleCount
    // reflects that.
    manager->closeAllForWorldEntry();  // every particle is gone behind the weather's back
    EXPECT_EQ(weather->particleCount(), 0);
    weather->setWeather(1, 3);
    EXPECT_EQ(weather->particleCount(), 3);
    weather->setWeather(1, 0);
    EXPECT_EQ(weather->particleCount(), 0);
    weather->tick();
}

TEST_F(WeatherTest, AMissingFlakeArtIsNotShown) {
    open({6000});
    // The third number picks art 6001, which is absent, so no flake is made.
    script = {1, 1, 1};  // art 6001: absent
    weather->setWeather(2, 1);
    EXPECT_EQ(weather->particleCount(), 0);
    // Art 6000 with a life of 40.
    script = {1, 1, 0, 0, 0, 0};  // art 6000, life 40
    weather->setWeather(2, 1);
    ASSERT_EQ(weather->particleCount(), 1);
    CWeatherParticle* p = particles()[0];
    EXPECT_EQ(p->width, 4);
    const Pixel shown = p->frames[0].at(1, 1);

    // Its re-spawn asks for 6002, which is missing: the picture stays.
    for (int i = 0; i < 39; ++i) weather->tick();
    EXPECT_EQ(p->life, 1);
    // The scripted 5 gives a life of 40 + 5 = 45, and the final 2 picks art 6002, which is absent,
    // so the old size and picture stay.
    script = {0, 0, 0, 0, 0, 0, 5, 2};  // gust, wobble, dx, dy, x, y, life, then art 6002
    weather->tick();
    EXPECT_EQ(p->life, 45);
    EXPECT_EQ(p->width, 4);
    EXPECT_EQ(p->frames[0].at(1, 1), shown);
}

TEST_F(WeatherTest, AGustPushesFlakesWithinItsMaximumAndEnds) {
    noChanceGusts = true;
    script = {1, 1, 0, 0, 0, 0};  // one flake
    weather->setWeather(2, 1);
    // The 10 starts a gust, the 8 sets its maximum, and the 0 gives a length of 15000 ticks.
    script = {10, 8, 0};  // a gust: maximum 8, length 15000
    weather->tick();
    ASSERT_TRUE(weather->gusting());
    int strongest = 0;
    // While the gust lasts, the wind stays within 0 to 8 and reaches 8; it ends within 15100
    // ticks.
    for (int i = 0; i < 15100 && weather->gusting(); ++i) {
        weather->tick();
        EXPECT_GE(weather->wind(), 0);
        EXPECT_LE(weather->wind(), 8);
        strongest = std::max(strongest, weather->wind());
    }
    EXPECT_EQ(strongest, 8);
    EXPECT_FALSE(weather->gusting());
    weather->tick();
    // Once the gust is over, the wind falls back to 0.
    EXPECT_EQ(weather->wind(), 0);
}

TEST_F(WeatherTest, ShiftMovesEveryParticleWithTheGround) {
    weather->setWeather(2, 30);
    std::vector<std::pair<int, int>> before;
    for (CWeatherParticle* p : particles()) before.push_back({p->x, p->y});
    // A shift moves every particle by the same offset, here 22 left and 22 down.
    weather->shift(-22, 22);
    auto ps = particles();
    for (size_t i = 0; i < ps.size(); ++i) {
        EXPECT_EQ(ps[i]->x, before[i].first - 22);
        EXPECT_EQ(ps[i]->y, before[i].second + 22);
    }
}

}  // namespace
}  // namespace ks::windows
