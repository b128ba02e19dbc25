// Writes a small site in the server-rendered layout into a folder, with a routes file for
// qubo-localsite: a search for "cats" with twenty results (one of them a playlist) and a
// pager, page 2, a watch page with related videos for every result, and the playlist's
// members as videos in that list; searches for "dogs", "birds", "fish", "horses", "owls",
// "foxes", "bears", "frogs" and "bees", twenty results each. With REALPAGES, real pages of the site are routed too:
// search-github-1.html as the search for "github", watch-CODE.html as that video. With
// MODERNPAGES, real responses of the site's layout of today too: the search for "superman" with
// its next batch, a watch page, and a video inside a Mix. With CHANNELPAGES (by default the
// folder "channelpages" beside REALPAGES, when there is one), two real channels' videos pages
// with a next batch, their pictures served by the demo; every third "cats" result is by one of
// them and links to it.
//   qubo-demosite ORIGIN FOLDER [REALPAGES [MODERNPAGES [CHANNELPAGES]]]
// ORIGIN is where qubo-localsite will serve it (thumbnail addresses point there).

#include "foundation/textroutines.h"
#include "foundation/wholefiles.h"
#include "loading/channelpage.h"
#include "localsite/sitepages.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

void Write(const std::filesystem::path& path, const std::string& bytes)
{
    if (!ReplaceFileAtomically(path.string(), bytes)) {
        std::cerr << "qubo-demosite: cannot write " << path.string() << "\n";
        std::exit(1);
    }
}

// The demo's real channels: videos pages the site served (tests/fixtures/channelpages).
struct TDemoChannel {
    const char* Name;
    const char* Id;
    const char* File;
};
constexpr TDemoChannel DemoChannels[] = {
    {"Creative Commons", "UCTwECeGqMZee77BjdoYtI2Q", "channel-videos-UCTwECeGqMZee77BjdoYtI2Q-2026.json"},
    {"ProgrammingKnowledge", "UCs6nmQViDpUw0nuIx9c_WvA", "channel-videos-UCs6nmQViDpUw0nuIx9c_WvA-2023.html"},
};
constexpr const char* DemoBatch = "channel-videos-UCTwECeGqMZee77BjdoYtI2Q-2026-continuation.json";

std::string EscapedMarkup(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Writes a channel page or batch, routed as `route`; for each of its videos a numbered picture
// under the address the program reads from it, and a small watch page.
void WriteChannelAnswer(const std::filesystem::path& source, const std::string& origin,
                        const std::filesystem::path& folder, const std::string& route, std::ofstream& routes,
                        int& pictures)
{
    const TFileRead read = ReadWholeFile(source.string());
    if (!read.Read()) {
        std::cerr << "qubo-demosite: cannot read " << source.string() << "\n";
        std::exit(1);
    }
    const std::string body = WithLocalPictures(read.Bytes, origin);
    const std::string name = "channel-" + source.filename().string();
    Write(folder / name, body);
    routes << route << "\t" << name << (name.ends_with(".json") ? "\tapplication/json" : "") << "\n";

    TChannelVideosAnswer answer;
    size_t examined = 0;
    ReadChannelVideos(body, nullptr, answer, {}, examined);
    for (const TResultItem& video : answer.Videos) {
        const std::string address = DecodeEntities(video.ThumbURL);
        if (!address.starts_with(origin + "/"))
            continue;
        const std::string file = "thumb/channel-" + video.Code + ".png";
        Write(folder / file, ThumbnailPicture(pictures++));
        routes << address.substr(origin.size()) << "\t" << file << "\timage/png\n";
        const std::string title = EscapedMarkup(video.Title);
        Write(folder / ("channel-watch-" + video.Code + ".html"),
              WatchPage(title, title, "A video of a channel: its title as the site wrote it, the rest made up.", {}));
        routes << "/watch?v=" << video.Code << "\tchannel-watch-" << video.Code << ".html\n";
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Read before the application starts, so that a wrong call needs no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    if (!parser.parse(arguments) || parser.positionalArguments().size() < 2 || parser.positionalArguments().size() > 5) {
        std::cerr << "usage: qubo-demosite ORIGIN FOLDER [REALPAGES [MODERNPAGES [CHANNELPAGES]]]\n";
        return 2;
    }
    const QStringList given = parser.positionalArguments();
    const auto path = [](const QString& argument) { return std::filesystem::path(QFile::encodeName(argument).toStdString()); };
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);   // fonts for the numbers on the pictures
    const std::string origin = given[0].toStdString();
    const std::filesystem::path folder = path(given[1]);
    std::filesystem::path channelPages;
    if (given.size() == 5)
        channelPages = path(given[4]);
    else if (given.size() >= 3 && std::filesystem::is_directory(path(given[2]).parent_path() / "channelpages"))
        channelPages = path(given[2]).parent_path() / "channelpages";
    std::filesystem::create_directories(folder / "thumb");
    std::ofstream routes(folder / "routes");

    const char* titles[] = {"Cat plays the piano", "Ten cats that are very surprised", "How to draw a cat",
                            "Kittens meet a dog for the first time", "Cat vs. cucumber", "The sleepiest cat",
                            "Why cats love boxes", "A day in the life of a barn cat", "Cat café tour in Tōkyō",
                            "Grumpy cat compilation", "Cats &amp; water: a love story", "Talking cat says hello",
                            "Cat learns to open doors", "The fastest cat on earth", "Cat documentary (full)",
                            "My cat reacts to music", "Cute cat sounds for 10 hours", "Cat training tips",
                            "Lion cubs at play", "Cat and parrot are best friends"};
    std::vector<TFakeResult> results;
    for (int i = 0; i < 20; ++i) {
        TFakeResult r;
        r.Code = "cat" + std::to_string(i);
        r.Title = titles[i];
        r.Channel = i % 3 == 0 ? "Cat Channel" : i % 3 == 1 ? "Animal Planet Fan" : "Whiskers TV";
        if (!channelPages.empty() && i % 3 == 0) {
            const TDemoChannel& channel = DemoChannels[size_t(i / 3 % 2)];
            r.Channel = channel.Name;
            r.ChannelPath = std::string("/channel/") + channel.Id;
        }
        r.Duration = std::to_string(2 + i % 9) + ":" + (i % 2 ? "07" : "45");
        r.Age = std::to_string(1 + i % 6) + " years ago";
        r.Views = std::to_string(1000 + 1371 * i) + " views";
        r.Snippet = "A video about cats, number " + std::to_string(i + 1) + ", with more cats than you would expect.";
        r.ThumbURL = origin + "/thumb/" + r.Code + ".png";
        results.push_back(r);
        Write(folder / "thumb" / (r.Code + ".png"), ThumbnailPicture(i));
        routes << "/thumb/" << r.Code << ".png\tthumb/" << r.Code << ".png\timage/png\n";
    }
    // A playlist of the site: the second result, and eight members that are videos in it.
    const std::string list = "PLdemocats";
    std::vector<TFakeListMember> members;
    for (int i = 0; i < 8; ++i)
        members.push_back({"cat" + std::to_string(i) + "&amp;list=" + list + "&amp;index=" + std::to_string(i + 1),
                           titles[i], results[size_t(i)].Channel});
    results[1].Title = "The cat playlist";
    results[1].IsList = true;
    results[1].VideoCount = "8";
    results[1].Code = "cat0&amp;list=" + list;
    const std::vector<TFakePagerLink> pager = {{"q=cats&amp;page=1", "1"}, {"q=cats&amp;page=2", "2"},
                                               {"q=cats&amp;page=3", "3"}, {"q=cats&amp;page=2", "Next &raquo;"}};
    Write(folder / "cats.html", SearchResultsPage("cats", results, pager));
    routes << "/results?q=cats\tcats.html\n";
    std::vector<TFakeResult> second(results.rbegin(), results.rend());
    Write(folder / "cats2.html", SearchResultsPage("cats - page 2", second, pager));
    routes << "/results?q=cats&page=2\tcats2.html\n";

    for (int i = 0; i < 8; ++i) {
        const std::string code = "cat" + std::to_string(i);
        Write(folder / (code + "-in-list.html"),
              WatchPage(titles[i], titles[i], "A video of the cat playlist.",
                        std::vector<TFakeResult>(results.begin() + 8, results.begin() + 14), "The cat playlist", members));
        routes << "/watch?v=" << code << "&list=" << list << "\t" << code << "-in-list.html\n";
        routes << "/watch?v=" << code << "&list=" << list << "&index=" << (i + 1) << "\t" << code << "-in-list.html\n";
    }

    for (int i = 0; i < 20; ++i) {
        std::vector<TFakeResult> related;
        for (int k = 1; k <= 8; ++k) {
            related.push_back(results[size_t((i + k) % 20)]);
        }
        TFakeResult r = results[size_t(i)];
        r.Code = "cat" + std::to_string(i);
        r.Title = titles[i];
        Write(folder / (r.Code + ".html"),
              WatchPage(r.Title, r.Title, "Uploaded by " + r.Channel + ".<br />" + r.Snippet + "<br />Thanks for watching!",
                        related, {}, {}, &r));
        routes << "/watch?v=" << r.Code << "\t" << r.Code << ".html\n";
    }
    const char* animals[] = {"dogs", "birds", "fish", "horses", "owls", "foxes", "bears", "frogs", "bees"};
    for (int a = 0; a < 9; ++a) {
        const std::string animal = animals[a];
        std::vector<TFakeResult> found;
        for (int i = 0; i < 20; ++i) {
            TFakeResult r;
            r.Code = animal + std::to_string(i);
            r.Title = "All about " + animal + ", part " + std::to_string(i + 1);
            r.Channel = "Nature Films";
            r.ThumbURL = origin + "/thumb/" + r.Code + ".png";
            r.Snippet = "Part " + std::to_string(i + 1) + " of our series about " + animal + ".";
            found.push_back(r);
            Write(folder / "thumb" / (r.Code + ".png"), ThumbnailPicture(20 * (a + 1) + i));
            routes << "/thumb/" << r.Code << ".png\tthumb/" << r.Code << ".png\timage/png\n";
            Write(folder / (r.Code + ".html"), WatchPage(r.Title, r.Title, r.Snippet, {}));
            routes << "/watch?v=" << r.Code << "\t" << r.Code << ".html\n";
        }
        Write(folder / (animal + ".html"), SearchResultsPage(animal, found));
        routes << "/results?q=" << animal << "\t" << animal << ".html\n";
    }

    if (given.size() >= 3) {
        for (const auto& entry : std::filesystem::directory_iterator(path(given[2]))) {
            const std::string name = entry.path().filename().string();
            if (name == "search-github-1.html")
                routes << "/results?q=github\t" << entry.path().string() << "\n";
            else if (name.rfind("watch-", 0) == 0 && name.size() > 11 && name.ends_with(".html"))
                routes << "/watch?v=" << name.substr(6, name.size() - 11) << "\t" << entry.path().string() << "\n";
        }
    }
    if (given.size() == 4) {
        const std::filesystem::path modern = path(given[3]);
        routes << "/results?q=superman\t" << (modern / "search-superman-theme-list-2021.html").string() << "\n";
        routes << "POST /youtubei/v1/search?prettyPrint=false\t" << (modern / "search-continuation-2026.json").string()
               << "\tapplication/json\n";
        routes << "/watch?v=e9vrfEoc8_g\t" << (modern / "watch-GJLlxj_dtq8-2025.html").string() << "\n";
        routes << "/watch?v=FAqYW76GLPA&list=RDFAqYW76GLPA\t" << (modern / "watch-FAqYW76GLPA-list-2026.json").string()
               << "\tapplication/json\n";
    }
    if (!channelPages.empty()) {
        int pictures = 200;
        for (const TDemoChannel& channel : DemoChannels)
            WriteChannelAnswer(channelPages / channel.File, origin, folder, std::string("/channel/") + channel.Id + "/videos",
                               routes, pictures);
        // Any channel's next batch is the first one's.
        WriteChannelAnswer(channelPages / DemoBatch, origin, folder, "POST /youtubei/v1/browse?prettyPrint=false", routes,
                           pictures);
    }
    std::cout << "wrote " << (folder / "routes").string() << "\n";
    return 0;
}
