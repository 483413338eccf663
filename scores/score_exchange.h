// What the game and its score server must agree on, in one place: the game number, the scrambler's
// keyword, table size and alphabet, and the escape table that makes a scrambled submission fit in a
// query. Plain constants with no runtime types, so the score server (server/) builds from this same
// header and the two cannot drift apart.
#pragma once

// The game as the record and the score server know it.
constexpr int kZampGameNumber = 520;
constexpr int kZampGameVersion = 1;
constexpr int kZampGameTypes = 3; // Easy, Normal, Hard

// The scrambler's keyword (97 characters). Changing it makes every server unable to read the game's
// submissions.
constexpr char kZampKeyword[] =
    "ThePerchesComeInColourOrderAndTheGoalWaitsAtTheBottomRightSoFlapLightlyLittleBirdAndMindTheComets";

constexpr int kZampScrambleSize = 64; // entries of the scramble table
// The scrambler's alphabet: kZampScrambleAlphabet consecutive codes from kZampScrambleBase (the
// printable ASCII range).
constexpr int kZampScrambleBase = 32;
constexpr int kZampScrambleAlphabet = 95;

// Entry i of the scramble table for a keyword of `length` characters whose character i % length is
// `keyword_char`; the game and the server build the table with this one rule.
constexpr int ZampScrambleEntry(int i, int keyword_char, int game_number) {
    return static_cast<int>((static_cast<long long>(i) + keyword_char + game_number) % kZampScrambleAlphabet);
}

// The characters a query cannot carry and the mark sent in place of each, applied in this order.
// '*' and '!' themselves are not escaped, so a scrambled text may hold a mark-like sequence.
struct ZampEscape {
    char plain;
    const char* mark;
};
constexpr ZampEscape kZampEscapes[] = {
    {'&', "*!A!*"}, {'\\', "*!B!*"}, {'\'', "*!C!*"}, {'`', "*!D!*"}, {'"', "*!E!*"},
    {'/', "*!F!*"}, {'>', "*!G!*"},  {'#', "*!H!*"},  {'^', "*!I!*"}, {'{', "*!J!*"},
    {'}', "*!K!*"}, {'<', "*!L!*"},  {'|', "*!M!*"},  {'%', "*!P!*"}, {'?', "*!Q!*"},
    {'+', "*!R!*"}, {'$', "*!S!*"},  {',', "*!T!*"},  {' ', "*!U!*"},
};
constexpr int kZampEscapeCount = sizeof(kZampEscapes) / sizeof(kZampEscapes[0]);
constexpr int kZampEscapeMarkLength = 5;

// The submission: fields each followed by kZampFieldEnd, the last one the end mark.
constexpr char kZampFieldEnd = '{';
constexpr char kZampEndMark[] = "ZAMP";
constexpr int kZampIdentityLength = 17;
constexpr int kZampNameLength = 13;
