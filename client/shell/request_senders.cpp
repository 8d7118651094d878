/*
 * Carries out what the interface has queued. Each option change is taken out first and only then
 * sent, applied or saved, so a failure ends in a notice and not in a retry. The changes are
 * handled independently: a friend list that cannot be sent does not hold back the profile or the
 * sound settings. Item use gets its slot from the caller and checks it against the inventory
 * before sending.
 */
#include "client/shell/request_senders.h"

#include <array>
#include <cstddef>
#include <string>

#include "client/session/entity_model.h"
#include "client/session/item_requests.h"
#include "client/session/packet_frame.h"
#include "client/session/social_requests.h"
#include "client/ui/chat_log.h"
#include "client/ui/control_options_file.h"
#include "client/ui/settings_dialogs.h"
#include "client/ui/ui_state_accessors.h"

namespace {

constexpr std::uint8_t kServerOptionOpcode = 0x1B;
constexpr std::size_t kScreenShakeOption = 6;  // screen_shock, the seventh custom option

bool OnMapServer(const ServerConnection* connection) {
    return connection != nullptr && IsMapConnected(*connection);
}

// The test comes first, so the connection is dereferenced only when it is not null.
bool SendOnMapServer(ServerConnection* connection, const PacketFrame& frame) {
    return OnMapServer(connection) && SendFrame(*connection, frame);
}

}  // namespace

void SendPendingOptionChanges(UiState& ui, ServerConnection* connection, WorldState& world, AudioManager& audio) {
    FriendNames names;
    if (TakeFriendListChanges(ui, names) && !SendOnMapServer(connection, BuildFriendListRequest(names))) {
        AppendNoticeText(ui, "Daftar teman tersimpan di perangkat; pengiriman ke server belum berhasil.");
    }

    std::string profile;
    if (TakeProfileTextChange(ui, profile) && !SendOnMapServer(connection, BuildProfileRequest(profile))) {
        AppendNoticeText(ui, "Profil hanya dapat disimpan saat terhubung ke server.");
    }

    std::uint8_t option = 0;
    if (TakePendingServerOption(ui, option) &&
        !SendOnMapServer(connection, BuildPacketFrame(kServerOptionOpcode, std::array{option}))) {
        AppendNoticeText(ui, "Pilihan ini hanya dapat diubah saat terhubung ke server.");
    }

    CustomOptionFlags custom{};
    if (TakeChangedCustomOptions(ui, custom)) {
        // With this option off, a shake already running is stopped as well.
        if (!custom[kScreenShakeOption]) StopScreenShake(world);
        if (!SaveControlOptions(ui)) AppendNoticeText(ui, "Custom Option tidak dapat disimpan.");
    }

    SoundSettingsChange sound;
    if (TakeSoundSettingsChange(ui, sound)) {
        ApplyAudioSettings(audio, sound.effects, sound.music_quality, sound.effects_volume, sound.music_volume);
        if (!SaveControlOptions(ui)) AppendNoticeText(ui, "Opsi suara tidak dapat disimpan di perangkat.");
        // Zero means that no music command was asked for.
        if (sound.restart != 0) ApplyMusicCommand(audio, sound.restart);
    }
}

void SendItemUse(UiState& ui, ServerConnection* connection, std::int32_t slot) {
    // Slots count from 1 and the array from 0, so slot 52 is element 51; the range test must come
    // before the index.
    if (slot < 1 || slot > static_cast<std::int32_t>(kSlotCount)) return;
    if (!ui.inventory[static_cast<std::size_t>(slot - 1)].used) return;
    if (connection == nullptr || !SendUseItem(*connection, slot)) {
        AppendNoticeText(ui, "Barang hanya dapat dipakai saat terhubung ke server.");
    }
}
