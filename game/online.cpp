// The online score exchange: one GET to the score server carries the
// player's scrambled bests and brings back the online table.
#include <cstdlib>
#include <cstring>

#include "app/trace.h"
#include "framework/framework.h"
#include "game/my_game.h"
#include "game/online.h"
#include "scores/score_exchange.h"
#include "scores/scores.h"

#ifndef TD_SCORE_URL
// The score server's address when the build does not give TD_SCORE_URL; zamp_ScoreServer prefers
// TUMBLEDRIFT_SCORE_URL at run time over it.
#define TD_SCORE_URL "http://127.0.0.1:8520"
#endif

// Exchange state
int bb_zamp_ZAMP_WebQueue;
String bb_zamp_ZAMP_WebReceived;

namespace {

// The online table: 22 pieces per game type, five places of four pieces
// each after two leading ones; a place's name, then its score.
const int kPiecesPerType = 22;
// For game type t and place k, the name is piece 22 * (t - 1) + 2 + 4 * k and the score the piece
// after it; for example, t = 2, k = 1 gives the name at piece 28 and the score at 29.
const int kPiecesPerPlace = 4;
const int kPlaces = 5;

// A piece the answer does not have reads as empty.
String Piece(const Array<String>& pieces, int i) {
    // A short answer reads as empty pieces instead of going past the end; p_ManageOnline turns an
    // empty score into 0.
    return i < pieces.Length() ? pieces[i] : String();
}

} // namespace

void zamp_InitOnline() {
    bb_zamp_ZAMP_WebQueue = 0;
    bb_zamp_ZAMP_WebReceived = String();
}

String zamp_ScoreServer() {
    const char* configured = std::getenv("TUMBLEDRIFT_SCORE_URL");
    if (configured && *configured)
        return String::FromUtf8(configured, static_cast<int>(std::strlen(configured)));
    return String(TD_SCORE_URL);
}

String zamp_FourDigits(int n) {
    // Only the last four digits survive: 7 gives "0007", and 12345 gives "2345".
    return bb_zamp_Right(String("0000") + String(n), 4);
}

String zamp_SubmissionText(int mode) {
    String text = bb_zamp_MyUserID() + "{" + bb_zamp_MyName() + "{" + zamp_FourDigits(bb_zamp_ZAMP_GameNum) +
                  "{" + zamp_FourDigits(bb_zamp_ZAMP_GameVersion) + "{" + zamp_FourDigits(mode) + "{";
    if (mode == 0) {
        // Row t of the score table keeps its best score at element 20 * t and that score's award
        // count at 20 * t + 10, as RecordRunInTable lays out.
        for (int t = 1; t <= bb_zamp_ZAMP_Levels; ++t)
            text = text + String(bb_zamp_ZAMP_Score[20 * t]) + "{" + String(bb_zamp_ZAMP_Score[20 * t + 10]) +
                   "{";
    }
    return text + "ZAMP{";
}

String zamp_EscapeScore(String text) {
    // The table is shared with the score server, which undoes it.
    for (const ZampEscape& e : kZampEscapes)
        text = text.Replace(String(&e.plain, 1), e.mark);
    return text;
}

int c_MyGame::p_SendScores(int mode) {
    if (bb_zamp_ZAMP_AllowName == 0 || bb_zamp_ZAMP_CanSend != 1) return 0;
    if (bb_zamp_MyName() == String("Enter Name   ")) return 0;
    // Cleared here and set again only when an answer arrives, so at most one exchange is out at a
    // time.
    bb_zamp_ZAMP_CanSend = 0;
    String scrambled = bb_zamp_Scramble(zamp_SubmissionText(mode));
    p_GetURL(zamp_ScoreServer() + "/Scores.php?Game=" + zamp_FourDigits(bb_zamp_ZAMP_GameNum) + "&Score=",
             scrambled, 1);
    return 0;
}

int c_MyGame::p_GetURL(String url, String data, int encode) {
    if (encode == 1) data = zamp_EscapeScore(data);
    // The request is stored through gc_assign, and mark reports it, so it stays alive until it
    // completes.
    gc_assign(m_request, (new c_HttpRequest)->m_new2("GET", url + data, this));
    m_request->p_Send();
    TraceEvent("online sent");
    bb_zamp_ZAMP_WebQueue = 1;
    bb_zamp_ZAMP_WebReceived = "N/A";
    return 0;
}

int c_MyGame::p_OnHttpRequestComplete(c_HttpRequest* request) {
    String text = request->p_ResponseText();
    TraceEvent("online answered %d", request->p_Status());
    // An answer to an earlier request still re-enables sending, but only the latest request sets
    // the queue state and the received text.
    if (request == m_request) {
        bb_zamp_ZAMP_WebQueue = 2;
        bb_zamp_ZAMP_WebReceived = text;
    }
    bb_zamp_ZAMP_CanSend = 1;
    // Only an answer that begins with "OnlineScores" replaces the online table.
    if (text.StartsWith("OnlineScores")) p_ManageOnline(text);
    return 0;
}

int c_MyGame::p_ManageOnline(String text) {
    bb_zamp_ZAMP_CanSend = 1;
    bb_zamp_ZAMP_OnlineBoard = 1;
    Array<String> pieces = text.Split("{");
    if (pieces[0] != String("OnlineScores")) {
        bb_zamp_ZAMP_OnlineBoard = 0;
        return 0;
    }
    for (int t = 1; t <= bb_zamp_ZAMP_Levels; ++t) {
        for (int k = 0; k < kPlaces; ++k) {
            int first = kPiecesPerType * (t - 1) + 2 + kPiecesPerPlace * k;
            String score = Piece(pieces, first + 1);
            bb_zamp_ZAMP_OnScore[20 * t + k] = score.Length() == 0 ? 0 : score.ToInt();
            bb_zamp_ZAMP_OnName[20 * t + k] = Piece(pieces, first);
        }
    }
    return 0;
}

void c_MyGame::mark() {
    c_App::mark();
    gc_mark_q(m_request);
}
