// assetgen.h — the generators, one per group of data files. Each writes its files under the
// data folder given (which holds "common/" and "530/") and throws std::runtime_error when a
// file cannot be written. All are deterministic: fixed seeds, no clock.
#pragma once

#include <string>

namespace assetgen {

// common/bandwidth.png: the bitmap font, 128 frames of 64 x 64 (frame n = character n + 32,
// 96..111 joypad glyphs, 112..127 keyboard glyphs).
void MakeFont(const std::string& data);
// 530/gfx.png (enemy, pickup, player, ...) and 530/tile.png (floor, wall, shot flashes).
void MakeSprites(const std::string& data);
// common/part-shapefull, parts_shape, parts_smoke, parts_cluster, parts_stars (32 x 32 x 16).
void MakeParticles(const std::string& data);
// common/Buttons, options, scoreboard, icons, circle.
void MakeInterface(const std::string& data);
// 530/menu.png (title artwork), 530/logo.png, common/QELOLogo.png (the loading emblem).
void MakeTitle(const std::string& data);
// The effects: 530/sfx/0NN.wav and common/0NN.wav.
void MakeSounds(const std::string& data);
// 530/sfx/agenda.ogg, the looping tune.
void MakeMusic(const std::string& data);
// icons/NxN.png: the game's icon, the lantern shield, drawn at each of these sizes for the
// desktop (the menu entry, launchers, task bars) and the window.
constexpr int kIconSizes[] = {32, 48, 64, 128, 256};
void MakeDesktopIcons(const std::string& data);

}  // namespace assetgen
