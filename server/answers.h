// What the server answers, built from the boards of the three game types: the online table the game
// reads, the public leaderboard page and its JSON form. Pure functions of the boards.
#pragma once

#include <string>
#include <vector>

#include "server/store.h"

namespace scoreserver {

// Places of the online table the game shows, and of the public leaderboard.
constexpr int kOnlinePlaces = 5;
constexpr int kLeaderboardPlaces = 20;

// boards[t - 1] is the board of game type t, best first.
using Boards = std::vector<std::vector<BoardEntry>>;

// "Easy", "Normal", "Hard".
const char* DifficultyName(int game_type);

// The online table: "OnlineScores{" then, per game type, 22 "{"-ended pieces: two leading pieces,
// then for each of five places the name, the score, the award count and the place number. Names are
// made safe for the game's split at "{" and kept to printable ASCII.
std::string OnlineTable(const Boards& boards);

// The public page: the best of each difficulty in plain HTML tables, names escaped.
std::string LeaderboardHtml(const Boards& boards);
// The same page with a link to the game, for a server that also serves the game at /play/.
std::string LeaderboardHtmlWithGame(const Boards& boards);

// The same boards as JSON: {"boards":[{"difficulty":"Easy","entries":[{"place":1,"name":...,
// "score":...,"awards":...}, ...]}, ...]}.
std::string LeaderboardJson(const Boards& boards);

} // namespace scoreserver
