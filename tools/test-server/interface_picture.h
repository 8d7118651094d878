// The game screen's interface of a driven session as a picture: the interface assets of a client data folder
// loaded into the session's interface state, one frame of the chat area, the interface frame and the cursor drawn
// on a 704x480 software surface, written as a PNG. What a player would see around the map view, without a window.
#pragma once

#include <filesystem>
#include <string>

struct UiState;
struct WorldState;

// False with an error text when the assets do not load or the picture cannot be drawn or written. Everything the
// picture needed is released again before its renderer goes, as the client does at exit.
bool WriteInterfacePicture(UiState& ui, WorldState& world, const std::filesystem::path& data_root,
                           const std::filesystem::path& png, std::string& error);
