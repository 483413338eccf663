// The public leaderboard page in a real browser: scores stored through the exchange the game's own
// client sends, then the page at "/" loaded by headless chromium. The page as the browser parsed it
// (--dump-dom) must show every stored name and score in order, the best twenty per difficulty, and
// names made of HTML characters as text, never as markup. A screenshot is kept in
// leaderboard-page-shots/ under the build folder for a person to look at.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/server/server_fixture.h"

namespace {

using namespace server_test;

bool HaveChromium() {
    return std::system("command -v chromium >/dev/null 2>&1") == 0;
}

// Runs headless chromium on the URL with the given extra switch; returns what it writes on
// standard output. Its profile lives in the test's own folder.
std::string Chromium(const std::string& profile, const std::string& url, const std::string& what) {
    const std::string command = "timeout 90 chromium --headless --no-sandbox --disable-gpu --no-first-run "
                                "--user-data-dir='" +
                                profile + "' --window-size=1100,1300 " + what + " '" + url + "' 2>/dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The text a serialized DOM fragment stands for.
std::string Unescaped(std::string html) {
    const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},  {"&gt;", ">"},   {"&quot;", "\""},
                                                            {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto& [entity, text] : entities) {
        for (size_t at = html.find(entity); at != std::string::npos; at = html.find(entity, at + 1))
            html.replace(at, std::string(entity).size(), text);
    }
    return html;
}

struct Row {
    std::string place, name_html, score;
};

// The rows of each difficulty's table, by section heading, as the browser's DOM holds them.
std::map<std::string, std::vector<Row>> Boards(const std::string& dom) {
    std::map<std::string, std::vector<Row>> boards;
    const std::regex section(R"(<h2>([^<]*)</h2>([\s\S]*?)</section>)");
    const std::regex row(
        R"(<tr><td class="place">([^<]*)</td><td class="name">([\s\S]*?)</td><td class="score">([^<]*)</td></tr>)");
    for (std::sregex_iterator s(dom.begin(), dom.end(), section), end; s != end; ++s) {
        std::vector<Row>& rows = boards[(*s)[1]];
        const std::string body = (*s)[2];
        for (std::sregex_iterator r(body.begin(), body.end(), row); r != end; ++r)
            rows.push_back(Row{(*r)[1], (*r)[2], (*r)[3]});
    }
    return boards;
}

std::string Trimmed(std::string name) {
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

class LeaderboardPage : public ServerTest {
protected:
    void SetUp() override {
        if (!HaveChromium())
            GTEST_SKIP() << "chromium is not installed: bash scripts/deps.sh test installs it";
        ServerTest::SetUp();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(server->Port()) + "/"; }
    void Submit(const std::string& name, int easy, int normal, int id) {
        Player p;
        p.name = name + std::string(13 - name.size(), ' ');
        p.best[0] = easy;
        p.best[1] = normal;
        p.id_b = id;
        GameAnswer answer = GameSubmit(p);
        ASSERT_TRUE(answer.completed) << name;
        ASSERT_EQ(answer.status, 200) << name;
    }
};

// Names the name entry can make that are markup if a page pastes them in unescaped.
const std::vector<std::string> kMarkupNames = {"<i>&\"'</i>abc", "&lt;b&gt;<hr>", "<script>x=1;/"};

TEST_F(LeaderboardPage, ShowsTheBestTwentyInOrderAndMarkupNamesAsText) {
    // Easy: 22 players, two of them below the twenty shown; the markup names rank first.
    for (int i = 0; i < 22; ++i) {
        const bool markup = i < static_cast<int>(kMarkupNames.size());
        Submit(markup ? kMarkupNames[i] : "Player " + std::to_string(i), 900 - 10 * i, i == 5 ? 77 : 0,
               i + 1);
        if (HasFatalFailure()) return;
    }
    // Normal: a tie with the earlier player, reached later, ranks second.
    Submit("Tied Later", 0, 77, 100);
    if (HasFatalFailure()) return;

    const std::string dom = Chromium(folder.Path() + "/profile", Url(), "--dump-dom");
    ASSERT_NE(dom.find("<h1>Tumbledrift</h1>"), std::string::npos) << "the browser got no page:\n" << dom;
    auto boards = Boards(dom);

    const std::vector<Row>& easy = boards["Easy"];
    ASSERT_EQ(easy.size(), 20u) << dom;
    for (int i = 0; i < 20; ++i) {
        const bool markup = i < static_cast<int>(kMarkupNames.size());
        const std::string name = markup ? kMarkupNames[i] : "Player " + std::to_string(i);
        EXPECT_EQ(easy[i].place, std::to_string(i + 1));
        EXPECT_EQ(easy[i].score, std::to_string(900 - 10 * i));
        // Text only: no element inside the name cell, and its text is the name exactly.
        EXPECT_EQ(easy[i].name_html.find('<'), std::string::npos)
            << "markup in the name cell: " << easy[i].name_html;
        EXPECT_EQ(Unescaped(easy[i].name_html), Trimmed(name));
    }
    EXPECT_EQ(dom.find("<hr>"), std::string::npos) << "a name became a rule";
    EXPECT_EQ(dom.find("<i>"), std::string::npos) << "a name became italics";
    EXPECT_EQ(dom.find("<script>x"), std::string::npos) << "a name became a script";

    const std::vector<Row>& normal = boards["Normal"];
    ASSERT_EQ(normal.size(), 2u) << dom;
    EXPECT_EQ(Unescaped(normal[0].name_html) + "=" + normal[0].score, "Player 5=77");
    EXPECT_EQ(Unescaped(normal[1].name_html) + "=" + normal[1].score, "Tied Later=77");

    EXPECT_TRUE(boards["Hard"].empty());
    EXPECT_NE(dom.find("No scores yet."), std::string::npos) << "the empty board says nothing";

    // A picture for a person to look at.
    mkdir("leaderboard-page-shots", 0755);
    const std::string shot = "leaderboard-page-shots/page.png";
    std::remove(shot.c_str());
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    Chromium(folder.Path() + "/profile", Url(), "--screenshot=" + std::string(here) + "/" + shot);
    struct stat st {};
    EXPECT_EQ(stat(shot.c_str(), &st), 0) << "no screenshot";
    EXPECT_GT(st.st_size, 10000) << "the screenshot is nearly empty";
}

} // namespace
