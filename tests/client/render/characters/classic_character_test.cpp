// Classic characters over index-coded banks: every layer is a flat cross in a grid of 2 x 2 pixel cells (the body
// in row and column 0, the head 1, the shield 2, the weapon 3, the mantle 4, the HD crown 5), so that each pair of
// layers meets in a cell of its own. The frame a layer shows is in its colour (index 100 + pose), and the order
// the layers were drawn in can be read back from which one covers each meeting cell.
#include "client/render/characters/classic_character.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/data/hd/hd_model.h"
#include "client/render/world/preview_settings.h"
#include "tests/support/render_kit.h"
#include "tests/support/temp_folder.h"
#include "tools/datakit/hd_registry_writer.h"

namespace {

constexpr std::int32_t kCharacterX = 24;
constexpr std::int32_t kCharacterY = 40;
constexpr int kCells = 6;
constexpr int kCell = 2;
constexpr int kSide = kCells * kCell;
enum CrossCell { kBodyCell, kHeadCell, kShieldCell, kWeaponCell, kMantleCell, kCrownCell };
constexpr char kLetters[] = "bhswmc";

// Palettes that tell the banks apart; HD models have only palette 0, and use indices the body never does.
constexpr std::uint32_t kHeadBankPalette = 1, kShieldBankPalette = 2, kSwordBankPalette = 3, kMotionBankPalette = 4,
                        kBowBankPalette = 5, kClassicCrownPalette = 7;
constexpr std::uint8_t kMantleIndex = 210;  // + the mantle's number
constexpr std::uint8_t kHdCrownIndex = 240;
constexpr std::uint8_t kHdBodyIndex = 250;

// The cross of `cell` with every pixel `index`; HD frames (`scale` 2) at twice the size.
KitFrame Cross(int cell, std::uint8_t index, int scale = 1) {
    const int side = kSide * scale, size = kCell * scale;
    KitFrame frame{static_cast<std::int16_t>(-side / 2),
                   static_cast<std::int16_t>(-side),
                   static_cast<std::uint16_t>(side),
                   static_cast<std::uint16_t>(side),
                   0,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(side * side), 0)};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (x / size == cell || y / size == cell) frame.indices[static_cast<std::size_t>(y * side + x)] = index;
        }
    }
    return frame;
}

// `looks` looks of `poses` frames: frame look x poses + p is the cross of `cell` in index 100 + p.
KitSprites Crosses(int cell, std::uint32_t looks, std::uint32_t poses, std::uint32_t palettes) {
    KitSprites sprites;
    sprites.palettes = palettes;
    for (std::uint32_t look = 0; look < looks; ++look) {
        for (std::uint32_t p = 0; p < poses; ++p) sprites.frames.push_back(Cross(cell, std::uint8_t(100 + p)));
    }
    return sprites;
}

// An HD model of one cross in 104 parts, with the mantle anchor `x` and layer order `order` in every part.
bool AddModel(const char* name, KitFrame frame, float x, const char* order, std::vector<DatArchiveFile>& files,
              std::string& error, std::vector<std::vector<HdFrame>> rows = {}, std::vector<KitFrame> more = {}) {
    KitSprites sprites;
    sprites.frames = {std::move(frame)};
    for (KitFrame& extra : more) sprites.frames.push_back(std::move(extra));
    std::vector<HdFrame> parts(kBodyPoses);
    for (HdFrame& part : parts) {
        part.x = x;
        part.layer_order = order;
    }
    std::vector<std::uint8_t> bytes;
    if (!WriteKitHdModel(sprites, parts, rows, bytes, error)) return false;
    files.push_back({name, std::move(bytes)});
    return true;
}

std::uint8_t Channel(std::uint32_t colour, int shift) {
    return static_cast<std::uint8_t>(colour >> shift);
}

// Whether `seen` is `colour` drawn at alpha 128 over the background (within the blender's rounding).
bool HalfOver(std::uint32_t seen, std::uint32_t colour) {
    for (const int shift : {0, 8, 16}) {
        const int expected = (Channel(colour, shift) + Channel(kWorldBackgroundArgb, shift)) / 2;
        if (std::abs(Channel(seen, shift) - expected) > 2) return false;
    }
    return true;
}

struct ClassicKit : ::testing::Test {
    TempFolder folder;
    RenderWorld w{16 * 14 + 16, 48};

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(MakeBanks(error)) << error;
        ASSERT_TRUE(LoadHdPackages(error)) << error;
    }

    // Bodies of looks 0..2, one face, shields 0 and 1, swords 0 and 1, bows 0..5, the motion of sword 1, a
    // classic crown; bow bodies for look 0 only, costume hands for look 1, the head first for look 2.
    bool MakeBanks(std::string& error) {
        WorldView& view = w.view;
        CharacterPartSlot& body = GetCharacterPart(view, CharacterPart::Body);
        CharacterPartSlot& heads = GetCharacterPart(view, CharacterPart::Head);
        CharacterPartSlot& shields = GetCharacterPart(view, CharacterPart::Shield);
        CharacterPartSlot& swords = GetCharacterPart(view, CharacterPart::Sword);
        CharacterPartSlot& bows = GetCharacterPart(view, CharacterPart::Bow);
        KitSprites motions;
        motions.palettes = kMotionBankPalette + 1;
        for (int f = 0; f < 20; ++f) motions.frames.push_back(Cross(kWeaponCell, std::uint8_t(100 + f)));
        if (!MakeKitBank(Crosses(kBodyCell, 3, 104, 1), body.bank, error) ||
            !MakeKitBank(Crosses(kHeadCell, 1, 104, kHeadBankPalette + 1), heads.bank, error) ||
            !MakeKitBank(Crosses(kShieldCell, 2, 12, kShieldBankPalette + 1), shields.bank, error) ||
            !MakeKitBank(Crosses(kWeaponCell, 2, 12, kSwordBankPalette + 1), swords.bank, error) ||
            !MakeKitBank(Crosses(kWeaponCell, 6, 12, kBowBankPalette + 1), bows.bank, error) ||
            !MakeKitBank(motions, view.weapon_motion_bank, error) ||
            !MakeKitBank(Crosses(kHeadCell, 1, 104, kClassicCrownPalette + 1), view.head_special_bank, error)) {
            return false;
        }
        body.table = {{0, 104, 208}, {0, 0, 0}};
        heads.table = {{0}, {kHeadBankPalette}};
        shields.table = {{0, 12}, {kShieldBankPalette, kShieldBankPalette}};
        swords.table = {{0, 12}, {kSwordBankPalette, kSwordBankPalette}};
        bows.table = {{0, 12, 24, 36, 48, 60}, std::vector<std::uint64_t>(6, kBowBankPalette)};
        view.head_special_table = {{0}, {kClassicCrownPalette}};
        view.bow_body_table = {{0}, {0}};
        view.armor_table.look_flags = {0, 0, 1};
        CostumeHandOffsets hands;
        hands.fill({-10, -15});
        view.costume_hands[1] = hands;
        view.draw_order.assign(92, "bhsw");
        view.draw_order[18] = "whsb";

        // Sword 1 swings frames 12 and 13 facing down; facing right its block is empty, facing left it has none.
        DnaDefinition sword_motion;
        sword_motion.frame_base = 10;
        sword_motion.palette = kMotionBankPalette;
        sword_motion.blocks = {{{0, 100, 0}}, {}, {{2, 100, 0}, {3, 50, 0}}};
        return MakeKitDnaTable({DnaDefinition{}, sword_motion}, view.weapon_motion_table, error);
    }

    // Mantles 1000..1003 with anchors 1.7, 4.0, -1.0 and 0.0 in the order "bshw"; mantle 1004 shows frame 1 in
    // the idle row facing down and frame 0 still. Crown 1000 of the crown package.
    bool LoadHdPackages(std::string& error) {
        std::vector<DatArchiveFile> mantles, crowns;
        const float anchors[] = {1.7f, 4.0f, -1.0f, 0.0f};
        std::vector<HdLookRecord> looks;
        for (std::uint32_t m = 0; m < 4; ++m) {
            const std::string name = HdModelFileName(1, m);
            if (!AddModel(name.c_str(), Cross(kMantleCell, std::uint8_t(kMantleIndex + m), 2), anchors[m], "bshw",
                          mantles, error)) {
                return false;
            }
            looks.push_back({0, 1, 1, m, m});
        }
        std::vector<std::vector<HdFrame>> rows(58);
        rows[57].push_back(HdFrame{1, 0, 0, 57, 0, 4.0f, 0.0f, "bshw"});
        if (!AddModel(HdModelFileName(1, 4).c_str(), Cross(kMantleCell, kMantleIndex + 4, 2), 4.0f, "bshw", mantles,
                      error, rows, {Cross(kMantleCell, kMantleIndex + 5, 2)})) {
            return false;
        }
        looks.push_back({0, 1, 1, 4, 4});
        mantles.push_back({"LOOKS.BIN", WriteHdLooks(looks)});
        if (!AddModel("B00000.HDM", Cross(kCrownCell, kHdCrownIndex, 2), 0.0f, "bswh", crowns, error)) return false;
        crowns.push_back({"LOOKS.BIN", WriteHdLooks({{2, 0, 1, 0, 0}})});
        return LoadKitHdPackage(folder / "Mantle.dat", mantles, w.view.mantle_bank, error) &&
               LoadKitHdPackage(folder / "Crowns.dat", crowns, w.view.crown_bank, error);
    }

    // A main HD package with a body model for armour look 1.
    bool LoadMainPackage(std::string& error) {
        std::vector<DatArchiveFile> files;
        if (!AddModel("B00001.HDM", Cross(kBodyCell, kHdBodyIndex, 2), 0.0f, "bhsw", files, error)) return false;
        files.push_back({"LOOKS.BIN", WriteHdLooks({{0, 0, 1, 1, 1}})});
        return LoadKitHdPackage(folder / "HDCharacters.dat", files, w.view.hd_bank, error);
    }

    static ClassicCharacter Character(std::uint16_t weapon, std::int32_t direction, std::int32_t step,
                                      std::int32_t look = 0) {
        ClassicCharacter c;
        c.armour_look = look;
        c.weapon = weapon;
        c.shield = 0;
        c.direction = direction;
        c.walk_step = step;
        c.x = kCharacterX;
        c.y = kCharacterY;
        return c;
    }

    void Draw(const ClassicCharacter& c) {
        w.Clear();
        DrawClassicCharacter(w.world, w.Renderer(), c);
        picture = w.Capture();
    }

    // The pixel of grid cell (column, row) of the last drawing.
    std::uint32_t At(int column, int row, int dx = 0) const {
        const std::size_t x = std::size_t(kCharacterX - kSide / 2 + column * kCell + dx);
        const std::size_t y = std::size_t(kCharacterY - kSide + row * kCell);
        return picture.pixels[y * picture.width + x];
    }
    std::uint32_t Layer(CrossCell cell) const { return At(cell, cell); }

    // The layers drawn, bottom first: a layer lies above every other one whose meeting cell shows its colour.
    std::string Stack() const {
        std::vector<std::pair<int, char>> drawn;
        for (int k = 0; k < kCells; ++k) {
            if (At(k, k) == kWorldBackgroundArgb) continue;
            int above = 0;
            for (int j = 0; j < kCells; ++j) {
                if (j != k && At(j, j) != kWorldBackgroundArgb && At(k, j) == At(k, k)) ++above;
            }
            drawn.emplace_back(above, kLetters[k]);
        }
        std::sort(drawn.begin(), drawn.end());
        std::string order;
        for (const auto& [above, letter] : drawn) order += letter;
        return order;
    }

    ArgbImage picture;
};

std::uint32_t Body(int pose) {
    return KitColour(0, std::uint8_t(100 + pose));
}
std::uint32_t Colour(std::uint32_t palette, int pose) {
    return KitColour(palette, std::uint8_t(100 + pose));
}

TEST_F(ClassicKit, PosesFromStateWeaponFacingAndStep) {
    struct Case {
        const char* name;
        std::uint8_t state;
        std::uint16_t weapon;
        std::int32_t direction, step, look;
        std::vector<std::uint8_t> bow_eligibility;
        int body;                           // the body and head pose
        std::uint32_t shield, weapon_seen;  // colours, or the background
    };
    const std::uint32_t none = kWorldBackgroundArgb;
    // clang-format off
    const Case cases[] = {
        {"riding shows no equipment",             3, 0,         2, 1, 0, {},  87, none,                           none},
        {"bow on an adapted body",                0, 20005,     1, 0, 0, {},  15, Colour(kShieldBankPalette, 3),  Colour(kBowBankPalette, 3)},
        {"bow on a body BOWNAT leaves out",       0, 20005,     1, 0, 0, {0}, 55, Colour(kShieldBankPalette, 3),  Colour(kBowBankPalette, 3)},
        {"bow on a look without a bow body",      0, 20005,     1, 0, 2, {},  55, Colour(kShieldBankPalette, 3),  Colour(kBowBankPalette, 3)},
        {"unarmed, facing and step out of range", 0, kNoWeapon, 6, 5, 0, {},  8,  Colour(kShieldBankPalette, 8),  none},
        {"sword walking",                         0, 1,         3, 1, 0, {},  22, Colour(kShieldBankPalette, 10), Colour(kSwordBankPalette, 10)},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.view.bow_eligibility = c.bow_eligibility;
        ClassicCharacter character = Character(c.weapon, c.direction, c.step, c.look);
        character.state = c.state;
        Draw(character);
        EXPECT_EQ(Layer(kBodyCell), Body(c.body));
        EXPECT_EQ(Layer(kHeadCell), Colour(kHeadBankPalette, c.body));
        EXPECT_EQ(Layer(kShieldCell), c.shield);
        EXPECT_EQ(Layer(kWeaponCell), c.weapon_seen);
    }
}

TEST_F(ClassicKit, LayerOrderFromTheBodyPose) {
    struct Case {
        const char* name;
        ClassicCharacter character;
        std::size_t order_entries;
        std::string stack;
    };
    ClassicCharacter riding = Character(0, 2, 1, 2);
    riding.state = 3;
    const Case cases[] = {
        {"the pose's own order", Character(0, 2, 0), 92, "whsb"},
        {"another pose", Character(0, 1, 0), 92, "bhsw"},
        {"a pose beyond the table", Character(0, 2, 0), 12, "bswh"},
        {"the head first", Character(0, 1, 0, 2), 92, "hbsw"},
        {"riding keeps the head in place", riding, 92, "bh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.view.draw_order.assign(c.order_entries, "bhsw");
        if (c.order_entries > 18) w.view.draw_order[18] = "whsb";
        Draw(c.character);
        EXPECT_EQ(Stack(), c.stack);
    }
}

TEST_F(ClassicKit, MantleGoesWhereItsFrameAnchorsIt) {
    struct Case {
        std::int32_t mantle;
        std::string stack;
    };
    // The mantle frames' own order replaces the pose's ("whsb").
    const Case cases[] = {{1000, "bmshw"}, {1001, "bshwm"}, {1002, "bshw"}, {1003, "mbshw"}, {999, "whsb"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mantle);
        ClassicCharacter character = Character(0, 2, 0);
        character.mantle = c.mantle;
        Draw(character);
        EXPECT_EQ(Stack(), c.stack);
    }
}

TEST_F(ClassicKit, MantlePreviewTakesOverTheMantleAndHoldsItStillWhenIdle) {
    ClassicCharacter character = Character(kNoWeapon, 2, 0);
    character.mantle = 1000;
    character.mantle_colour = 3;
    ASSERT_TRUE(SetMantlePreview(w.view, 4));
    Draw(character);  // facing down, standing: the idle row's frame, undyed
    EXPECT_EQ(Layer(kMantleCell), KitColour(0, kMantleIndex + 5));
    EXPECT_EQ(Stack(), "bshm");
    SetMantlePreviewIdle(w.view, true);
    Draw(character);
    EXPECT_EQ(Layer(kMantleCell), KitColour(0, kMantleIndex + 4));
}

TEST_F(ClassicKit, HdDrawingIsOfferedFirstExceptRidingOrDuringAMantlePreview) {
    std::string error;
    ASSERT_TRUE(LoadMainPackage(error)) << error;
    struct Case {
        const char* name;
        std::int32_t look;
        std::uint8_t state;
        std::int32_t preview;
        std::uint32_t body;
    };
    const Case cases[] = {
        {"a look with an HD body", 1, 0, -1, KitColour(0, kHdBodyIndex)},
        {"riding", 1, 3, -1, Body(86)},
        {"a mantle preview", 1, 0, 2, Body(18)},
        {"a look without an HD body", 0, 0, -1, Body(18)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetMantlePreview(w.view, c.preview));
        ClassicCharacter character = Character(0, 2, 0, c.look);
        character.state = c.state;
        Draw(character);
        EXPECT_EQ(Layer(kBodyCell), c.body);
    }
}

TEST_F(ClassicKit, HiddenStatesDrawEveryLayerAtHalfAlpha) {
    for (const int state : {0, 2, 5}) {
        SCOPED_TRACE(state);
        ClassicCharacter character = Character(0, 2, 0);
        character.state = static_cast<std::uint8_t>(state);
        character.crown = 1000;
        character.mantle = 1001;
        Draw(character);
        const std::uint32_t expected[] = {Body(18),
                                          Colour(kHeadBankPalette, 18),
                                          Colour(kShieldBankPalette, 6),
                                          Colour(kSwordBankPalette, 6),
                                          KitColour(0, kMantleIndex + 1),
                                          KitColour(0, kHdCrownIndex)};
        for (int k = 0; k < kCells; ++k) {
            SCOPED_TRACE(kLetters[k]);
            if (state == 0) {
                EXPECT_EQ(At(k, k), expected[k]);
            } else {
                EXPECT_TRUE(HalfOver(At(k, k), expected[k])) << std::hex << At(k, k);
            }
        }
    }
}

TEST_F(ClassicKit, ClassicCrownReplacesTheHead) {
    ClassicCharacter character = Character(kNoWeapon, 1, 2);
    character.crown = 0;
    Draw(character);
    EXPECT_EQ(Layer(kHeadCell), Colour(kClassicCrownPalette, 5));
    character.crown = 1;  // no such crown: the plain head
    Draw(character);
    EXPECT_EQ(Layer(kHeadCell), Colour(kHeadBankPalette, 5));
}

TEST_F(ClassicKit, StandingWeaponSwingsItsMotionWalkingShowsItsFrame) {
    struct Case {
        std::int32_t direction, step;
        std::uint64_t clock;
        std::uint32_t weapon;
    };
    const Case cases[] = {
        {2, 0, 0, Colour(kMotionBankPalette, 12)},   {2, 0, 120, Colour(kMotionBankPalette, 13)},
        {2, 0, 160, Colour(kMotionBankPalette, 12)},  // the block of 150 ms loops
        {2, 1, 0, Colour(kSwordBankPalette, 7)},      // walking: the sword's own frame
        {1, 0, 0, Colour(kSwordBankPalette, 3)},      // an empty block: no fall-back to the first
        {3, 0, 0, Colour(kSwordBankPalette, 9)},      // no block at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.direction << " " << c.step << " " << c.clock);
        w.world.clock_ms = c.clock;
        Draw(Character(1, c.direction, c.step));
        EXPECT_EQ(Layer(kWeaponCell), c.weapon);
    }
}

TEST_F(ClassicKit, CostumeHandsMoveTheWeapon) {
    // Look 1 holds every weapon at (-10, -15); walking down (equipment pose 7) the classic hand is (-12, -15).
    Draw(Character(0, 2, 1, 1));
    EXPECT_EQ(At(kWeaponCell + 1, kBodyCell), Colour(kSwordBankPalette, 7));
    EXPECT_EQ(At(kWeaponCell, kBodyCell), Body(19));
    Draw(Character(0, 2, 1, 0));
    EXPECT_EQ(At(kWeaponCell, kBodyCell), Colour(kSwordBankPalette, 7));
}

TEST(CostumeHandOffset, CostumePointLessTheClassicHand) {
    CostumeHandMap hands;
    CostumeHandOffsets points;
    for (std::size_t p = 0; p < points.size(); ++p) points[p] = {static_cast<std::int32_t>(p), -20};
    hands[7] = points;
    struct Case {
        std::int32_t look, pose, equipment;
        bool spear, attack;
        PixelOffset expected;
    };
    const Case cases[] = {
        {7, 15, 3, false, false, {15 - 4, -20 + 16}},  // table O
        {7, 15, 3, true, false, {15 - 2, -20 + 17}},   // table S
        {7, 40, 11, false, true, {40 - 8, -20 + 30}},  // attack frame: 11 uses 13 of table S
        {7, 40, 10, false, true, {40 + 2, -20 + 20}},  // 10 uses 11
        {7, 40, 12, false, true, {40 - 8, -20 + 30}},  // 12 uses 13
        {7, 40, 19, true, true, {40 + 18, -20 + 16}},  // 18 and 19 use 19
        {8, 15, 3, false, false, {0, 0}},              // no costume hands
        {7, 104, 3, false, false, {0, 0}},
        {7, 15, 20, false, false, {0, 0}},
        {7, -1, 3, false, false, {0, 0}},
        {7, 15, -1, false, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.look << " " << c.pose << " " << c.equipment << " " << c.spear << " " << c.attack);
        EXPECT_EQ(GetCostumeHandOffset(hands, c.look, c.pose, c.equipment, c.spear, c.attack), c.expected);
    }
}

TEST(EncodeOwnWeapon, KindAndNumberIntoTheLookValue) {
    struct Case {
        WeaponKind kind;
        std::int32_t number;
        std::uint16_t code;
    };
    const Case cases[] = {
        {WeaponKind::None, 5, kNoWeapon},   {WeaponKind::Sword, 5, 5},           {WeaponKind::Spear, 5, 10005},
        {WeaponKind::Bow, 5, 20005},        {WeaponKind::Fan, 5, 30005},         {static_cast<WeaponKind>(7), 9, 9},
        {WeaponKind::Sword, -1, kNoWeapon}, {WeaponKind::Fan, 35536, kNoWeapon}, {WeaponKind::Fan, 35535, 65535},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeOwnWeapon(c.kind, c.number), c.code) << c.number;
}

TEST_F(ClassicKit, OwnCharacterIsDrawnFromTheLocalLook) {
    CharacterLook& look = w.world.local.appearance;
    look.armour = 2;
    look.weapon_kind = WeaponKind::Bow;
    look.weapon_number = 5;
    look.shield = 1;
    look.crown_look = 1000;
    look.mantle_look = 1003;
    w.Clear();
    DrawOwnClassicCharacter(w.world, w.Renderer(), kCharacterX, kCharacterY, 1, 2);
    const ArgbImage own = w.Capture();

    ClassicCharacter expected = Character(20005, 1, 2, 2);
    expected.shield = 1;
    expected.crown = 1000;
    expected.mantle = 1003;
    Draw(expected);
    EXPECT_EQ(own.pixels, picture.pixels);
    EXPECT_EQ(Stack(), "hcmbsw");  // the head (with its crown) first, the mantle anchored at 0
}

// Four facings in three steps with sword and shield (each facing its own order), then a classic crown and a
// mantle before the head.
TEST_F(ClassicKit, GoldenCharacters) {
    const char* orders[4] = {"wsbh", "sbhw", "bhsw", "wbhs"};
    for (int pose = 0; pose < 92; ++pose) w.view.draw_order[std::size_t(pose)] = orders[(pose % 12) / 3];
    w.Clear();
    for (int i = 0; i < 14; ++i) {
        ClassicCharacter c = Character(0, std::min(i / 3, 3), i % 3);
        c.x = 10 + 16 * i;
        if (i == 12) c.crown = 0;
        if (i == 13) c.mantle = 1000;
        DrawClassicCharacter(w.world, w.Renderer(), c);
    }
    ExpectGoldenPicture(w.Capture(), "classic_characters");
}

}  // namespace
