// A tiny HD character for the tests of the indexed drawing: every model and classic frame is a flat rectangle of
// its own palette index, placed so that each layer has pixels of its own (and a few overlap), so that which
// layers were drawn, from which model and frame, in which order and where all show in single pixels.
//
// Frame coordinates below are those of the files: HD models at twice the classic size. At scale 1 with the
// origin at (32, 64) the layers cover:
//   crown 1000/1001   y 31..32           hair      y 33..35        face  x 29..34, y 36..41
//   classic crown     x 28..35, y 32..33         classic head x 29..34, y 36..41
//   body (look 1)     x 28..35, y 44..63 plain body (look 2) x 26..37 under the costume x 28..35
//   shield            x 22..24, y 49..53 sword     x 39..41, y 49..53
//   mantle            x 27..36, y 46..55 costume effect (HFX) x 18..45, y 34..63 (classic frames)
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/render/characters/indexed_character.h"
#include "tests/support/render_kit.h"
#include "tests/support/temp_folder.h"
#include "tools/datakit/hd_registry_writer.h"

namespace hd_kit {

constexpr std::int32_t kX = 32;
constexpr std::int32_t kY = 64;
constexpr std::uint32_t kBackground = 0xFF202028u;

// Palette indices of the layers (palette 0 of every kit bank).
constexpr std::uint8_t kPlainBody = 60;
constexpr std::uint8_t kFace38 = 64;
constexpr std::uint8_t kFace = 65;  // every other HD face
constexpr std::uint8_t kExpression = 66;
constexpr std::uint8_t kExpressionRow49 = 67;
constexpr std::uint8_t kFaceStep0 = 68;  // face 38's idle row 56 facing right, two steps
constexpr std::uint8_t kFaceStep1 = 69;
constexpr std::uint8_t kHair173 = 70;
constexpr std::uint8_t kHair = 71;
constexpr std::uint8_t kHdCrownHiding = 74;  // crown 1000: its frames hide the hair
constexpr std::uint8_t kHdCrown = 75;        // crown 1001
constexpr std::uint8_t kStudyFace = 76;
constexpr std::uint8_t kStudyHair = 77;
constexpr std::uint8_t kShield = 78;
constexpr std::uint8_t kSword = 82;
constexpr std::uint8_t kMantleAfter = 86;   // mantle 1000: drawn after every layer
constexpr std::uint8_t kMantleBefore = 87;  // mantle 1001: before the body
constexpr std::uint8_t kCostume = 90;
constexpr std::uint8_t kClassicHead = 33;  // a face marker, so that a crown head keeps it
constexpr std::uint8_t kClassicCrown = 120;
// Body look 1: part p is frame p of index 100 + p; its row frames follow with 204 on.
inline std::uint8_t BodyPart(int part) {
    return static_cast<std::uint8_t>(100 + part);
}
constexpr std::uint8_t kRow49Step0 = 204;  // action 22: four steps, 204..207
constexpr std::uint8_t kRow56 = 208;       // standing facing right: one step, showing step 3
constexpr std::uint8_t kRow30 = 209;       // action 6 facing down
// Classic frames beside the models.
inline std::uint8_t EmotionFrame(int frame) {
    return static_cast<std::uint8_t>(140 + frame);
}
inline std::uint8_t ClassicShieldFrame(int frame) {
    return static_cast<std::uint8_t>(160 + frame);
}
inline std::uint8_t EffectFrame(int frame) {
    return static_cast<std::uint8_t>(230 + frame);
}

inline std::uint32_t Colour(std::uint8_t index) {
    return KitColour(0, index);
}

inline KitFrame Flat(std::int16_t left, std::int16_t top, std::uint16_t width, std::uint16_t height,
                     std::uint8_t index) {
    return {left, top, width, height, index, {}};
}

inline HdFrame Step(std::uint32_t frame, std::uint8_t row = 0, std::uint8_t step = 0, const char* order = "bhsw") {
    HdFrame out;
    out.frame = frame;
    out.group = row;
    out.spare = step;
    out.layer_order = order;
    return out;
}

struct KitModel {
    std::string name;  // the model file
    std::vector<KitFrame> frames;
    std::vector<HdFrame> parts;  // empty: 20 parts showing frame 0
    std::vector<std::vector<HdFrame>> rows;
};

// A model of one flat frame in `parts` parts, each with the given flags.
inline KitModel OneFrameModel(std::string name, KitFrame frame, std::uint32_t parts = kHdSmallPartCount,
                              std::uint8_t cover = 0, float x = 0.0f) {
    KitModel model{std::move(name), {frame}, {}, {}};
    for (std::uint32_t p = 0; p < parts; ++p) {
        HdFrame part = Step(0);
        part.flag_a = cover;
        part.x = x;
        model.parts.push_back(part);
    }
    return model;
}

inline bool AddModel(const KitModel& model, std::vector<DatArchiveFile>& files, std::string& error) {
    KitSprites sprites;
    sprites.frames = model.frames;
    std::vector<std::uint8_t> bytes;
    if (!WriteKitHdModel(sprites, model.parts, model.rows, bytes, error)) return false;
    files.push_back({model.name, std::move(bytes)});
    return true;
}

struct HdCharacterKit : ::testing::Test {
    TempFolder folder;
    RenderWorld w{288, 88};

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadMainPackage(error)) << error;
        ASSERT_TRUE(LoadSmallPackages(error)) << error;
        ASSERT_TRUE(MakeClassicBanks(error)) << error;
    }

    // The body of look 1 with its rows, the costume of look 2 over its plain body, the salon heads (face 38 and
    // hair 173 of their own colour), a shield and a sword.
    bool LoadMainPackage(std::string& error) {
        std::vector<DatArchiveFile> files;
        KitModel body{"B00001.HDM", {}, {}, std::vector<std::vector<HdFrame>>(57)};
        for (int p = 0; p < 104; ++p) {
            body.frames.push_back(Flat(-8, -40, 16, 40, BodyPart(p)));
            body.parts.push_back(Step(std::uint32_t(p)));
        }
        for (std::uint8_t s = 0; s < 4; ++s) {
            body.frames.push_back(Flat(-8, -40, 16, 40, std::uint8_t(kRow49Step0 + s)));
            body.rows[49].push_back(Step(104u + s, 49, s));
        }
        body.frames.push_back(Flat(-8, -40, 16, 40, kRow56));
        body.rows[56].push_back(Step(108, 56, 3));
        body.frames.push_back(Flat(-8, -40, 16, 40, kRow30));
        body.rows[30].push_back(Step(109, 30, 0));

        KitModel costume{"C00002.HDM", {Flat(-8, -40, 16, 40, kCostume)}, {}, {}};
        for (int p = 0; p < 104; ++p) {
            costume.parts.push_back(Step(0));
            costume.parts.back().flag_a = p == 0 ? 2 : 0;  // pose 0 covers the whole body
        }
        KitModel face38 = OneFrameModel("H00038.HDM", Flat(-6, -56, 12, 12, kFace38));
        face38.frames.push_back(Flat(-6, -56, 12, 12, kFaceStep0));
        face38.frames.push_back(Flat(-6, -56, 12, 12, kFaceStep1));
        face38.rows.resize(57);
        face38.rows[56] = {Step(1, 56, 0), Step(2, 56, 1)};
        KitModel expression38 = OneFrameModel("E00038.HDM", Flat(-6, -56, 12, 12, kExpression));
        expression38.frames.push_back(Flat(-6, -56, 12, 12, kExpressionRow49));
        expression38.rows.resize(50);
        expression38.rows[49] = {Step(1, 49, 0)};

        const std::vector<KitModel> models = {
            body,
            costume,
            OneFrameModel("B00002.HDM", Flat(-12, -40, 24, 40, kPlainBody), 104),
            face38,
            expression38,
            OneFrameModel("R00173.HDM", Flat(-6, -62, 12, 6, kHair173)),
            OneFrameModel("S00001.HDM", Flat(-20, -30, 6, 10, kShield)),
            OneFrameModel("W00001.HDM", Flat(14, -30, 6, 10, kSword)),
        };
        for (const KitModel& model : models) {
            if (!AddModel(model, files, error)) return false;
        }
        // The salon catalogue needs every face and hair; all but 38 and 173 share their pictures.
        KitModel face = OneFrameModel("", Flat(-6, -56, 12, 12, kFace));
        KitModel expression = OneFrameModel("", Flat(-6, -56, 12, 12, kExpression));
        KitModel hair = OneFrameModel("", Flat(-6, -62, 12, 6, kHair));
        for (std::uint32_t n = 0; n < kHdSalonFaceCount - 1; ++n) {
            face.name = HdModelFileName(kHdFaceLetter, n);
            expression.name = HdModelFileName(kHdExpressionLetter, n);
            if (!AddModel(face, files, error) || !AddModel(expression, files, error)) return false;
        }
        for (std::uint32_t n = 0; n < kHdSalonHairCount - 1; ++n) {
            hair.name = HdModelFileName(kHdHairLetter, n);
            if (!AddModel(hair, files, error)) return false;
        }
        files.push_back(
            {"LOOKS.BIN",
             WriteHdLooks({{0, 0, 1, 1, 1}, {0, kHdCostumeLetter, 1, 2, 2}, {5, 3, 1, 1, 1}, {1, 2, 1, 1, 1}})});
        files.push_back({"SALON.BIN", WriteHdSalon({{106, 5, 7}})});
        files.push_back({"SALON2.BIN", WriteHdSalonCatalog()});
        return LoadKitHdPackage(folder / "HDCharacters.dat", files, w.view.hd_bank, error);
    }

    // Crowns 1000 (hiding the hair) and 1001; mantles 1000 (after every layer) and 1001 (before the body); the
    // head study's face 1 and hair 0.
    bool LoadSmallPackages(std::string& error) {
        std::vector<DatArchiveFile> crowns, mantles, study;
        if (!AddModel(OneFrameModel("B00000.HDM", Flat(-6, -66, 12, 4, kHdCrownHiding), 104, 2), crowns, error) ||
            !AddModel(OneFrameModel("B00001.HDM", Flat(-6, -66, 12, 4, kHdCrown), 104, 0), crowns, error) ||
            !AddModel(OneFrameModel("C00000.HDM", Flat(-10, -36, 20, 20, kMantleAfter), 104, 0, 4.0f), mantles,
                      error) ||
            !AddModel(OneFrameModel("C00001.HDM", Flat(-10, -36, 20, 20, kMantleBefore), 104, 0, 0.0f), mantles,
                      error) ||
            !AddModel(OneFrameModel("B00001.HDM", Flat(-6, -56, 12, 12, kStudyFace)), study, error) ||
            !AddModel(OneFrameModel("B00000.HDM", Flat(-6, -62, 12, 6, kStudyHair)), study, error)) {
            return false;
        }
        crowns.push_back({"LOOKS.BIN", WriteHdLooks({{2, 0, 1, 0, 0}, {2, 0, 1, 1, 1}})});
        mantles.push_back({"LOOKS.BIN", WriteHdLooks({{0, 1, 1, 0, 0}, {0, 1, 1, 1, 1}})});
        study.push_back({"LOOKS.BIN", WriteHdLooks({{0, 0, 1, 1, 1}, {1, 0, 1, 0, 0}})});  // face 1, hair 0
        return LoadKitHdPackage(folder / "Crowns.dat", crowns, w.view.crown_bank, error) &&
               LoadKitHdPackage(folder / "Mantle.dat", mantles, w.view.mantle_bank, error) &&
               LoadKitHdPackage(folder / "Study.dat", study, w.view.head_study_bank, error);
    }

    // Classic banks: heads (faces 0..106 share frames 0..99), emotion heads, crowns, shields (shield 2 only) and
    // the costume effect of look 1.
    bool MakeClassicBanks(std::string& error) {
        KitSprites heads, emotions, crowns, shields, effects;
        for (int i = 0; i < 100; ++i) heads.frames.push_back(Flat(-3, -28, 6, 6, kClassicHead));
        for (int i = 0; i < 40; ++i) emotions.frames.push_back(Flat(-3, -28, 6, 6, EmotionFrame(i)));
        for (int i = 0; i < 100; ++i) crowns.frames.push_back(Flat(-4, -32, 8, 2, kClassicCrown));
        for (int i = 0; i < 40; ++i) shields.frames.push_back(Flat(-10, -15, 3, 5, ClassicShieldFrame(i)));
        for (int i = 0; i < 4; ++i) effects.frames.push_back(Flat(-14, -30, 28, 30, EffectFrame(i)));
        CharacterPartSlot& head_slot = GetCharacterPart(w.view, CharacterPart::Head);
        CharacterPartSlot& shield_slot = GetCharacterPart(w.view, CharacterPart::Shield);
        if (!MakeKitBank(heads, head_slot.bank, error) || !MakeKitBank(emotions, w.view.emote_bank, error) ||
            !MakeKitBank(crowns, w.view.head_special_bank, error) || !MakeKitBank(shields, shield_slot.bank, error) ||
            !MakeKitBank(effects, w.view.costume_effect_bank, error)) {
            return false;
        }
        head_slot.table = {std::vector<std::uint64_t>(107, 0), std::vector<std::uint64_t>(107, 0)};
        w.view.head_special_table = {{0}, {0}};
        shield_slot.table = {{0, 0, 20}, {0, 0, 0}};
        // Look 1: standing facing right (row 56) plays frames 0 and 1, action 22 (row 49) frames 2 and 3.
        DnaDefinition effect;
        effect.blocks.resize(57);
        effect.blocks[56] = {{0, 100, 0}, {1, 100, 0}};
        effect.blocks[49] = {{2, 50, 0}, {3, 50, 0}};
        return MakeKitDnaTable({DnaDefinition{}, effect}, w.view.costume_effect_table, error);
    }

    // The character of look 1 standing facing down at the kit's origin, without anything else.
    static IndexedCharacter Character(std::int32_t look = 1) {
        IndexedCharacter c;
        c.armour_look = look;
        c.direction = 2;
        c.body_pose = 6;
        c.head_pose = 6;
        c.x = kX;
        c.y = kY;
        return c;
    }

    // The same character in pose `pose` facing `direction`, `time` ms into action `action` of `duration` ms.
    static IndexedCharacter Acting(std::int32_t pose, std::int32_t direction, std::int32_t action, bool moving,
                                   std::uint64_t time, std::uint64_t duration) {
        IndexedCharacter c = Character();
        c.body_pose = pose;
        c.direction = direction;
        c.action_type = action;
        c.moving = moving;
        c.action_time_ms = time;
        c.action_duration_ms = duration;
        return c;
    }

    bool Draw(const IndexedCharacter& c) {
        w.Clear();
        return DrawIndexedCharacter(w.world, w.Renderer(), c);
    }
    // The pixel at (x, y) of the drawn picture.
    std::uint32_t At(int x, int y) const { return w.PixelAt(x, y); }
};

}  // namespace hd_kit
