// Writes a small site in the server-rendered layout into a folder, with a routes file for
// qubo-localsite: a search for "cats" with twenty results (one of them a playlist) and a
// pager, page 2, a watch page with related videos for every result, and the playlist's
// members as videos in that list; searches for "dogs", "birds", "fish", "horses", "owls",
// "foxes", "bears", "frogs" and "bees", twenty results each. With REALPAGES, real pages of the site are routed too:
// search-github-1.html as the search for "github", watch-CODE.html as that video. With
// MODERNPAGES, real responses of the site's layout of today too: the search for "superman" with
// its next batch, a watch page, and a video inside a Mix.
//   qubo-demosite ORIGIN FOLDER [REALPAGES [MODERNPAGES]]
// ORIGIN is where qubo-localsite will serve it (thumbnail addresses point there).

#include "foundation/wholefiles.h"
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

} // namespace

int main(int argc, char** argv)
{
    // Read before the application starts, so that a wrong call needs no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    if (!parser.parse(arguments) || parser.positionalArguments().size() < 2 || parser.positionalArguments().size() > 4) {
        std::cerr << "usage: qubo-demosite ORIGIN FOLDER [REALPAGES [MODERNPAGES]]\n";
        return 2;
    }
    const QStringList given = parser.positionalArguments();
    const auto path = [](const QString& argument) { return std::filesystem::path(QFile::encodeName(argument).toStdString()); };
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);   // fonts for the numbers on the pictures
    const std::string origin = given[0].toStdString();
    const std::filesystem::path folder = path(given[1]);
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
                        related));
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
    std::cout << "wrote " << (folder / "routes").string() << "\n";
    return 0;
}
