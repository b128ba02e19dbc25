// Writes a small site in the server-rendered layout into a folder, with a routes file for
// qubo-localsite: a search for "cats" with twenty results and a pager, page 2, and a watch page
// with related videos for every result.
//   qubo-demosite ORIGIN FOLDER
// ORIGIN is where qubo-localsite will serve it (thumbnail addresses point there).

#include "support/sitepages.h"

#include <QGuiApplication>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

void Write(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: qubo-demosite ORIGIN FOLDER\n";
        return 2;
    }
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);   // fonts for the numbers on the pictures
    const std::string origin = argv[1];
    const std::filesystem::path folder = argv[2];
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
    const std::vector<TFakePagerLink> pager = {{"q=cats&amp;page=1", "1"}, {"q=cats&amp;page=2", "2"},
                                               {"q=cats&amp;page=3", "3"}, {"q=cats&amp;page=2", "Next &raquo;"}};
    Write(folder / "cats.html", SearchResultsPage("cats", results, pager));
    routes << "/results?q=cats\tcats.html\n";
    std::vector<TFakeResult> second(results.rbegin(), results.rend());
    Write(folder / "cats2.html", SearchResultsPage("cats - page 2", second, pager));
    routes << "/results?q=cats&page=2\tcats2.html\n";

    for (int i = 0; i < 20; ++i) {
        std::vector<TFakeResult> related;
        for (int k = 1; k <= 8; ++k) {
            TFakeResult r = results[size_t((i + k) % 20)];
            r.ThumbURL = origin + "/thumb/" + r.Code + ".png";
            related.push_back(r);
        }
        const TFakeResult& r = results[size_t(i)];
        Write(folder / (r.Code + ".html"),
              WatchPage(r.Title, r.Title, "Uploaded by " + r.Channel + ".<br />" + r.Snippet + "<br />Thanks for watching!",
                        related));
        routes << "/watch?v=" << r.Code << "\t" << r.Code << ".html\n";
    }
    std::cout << "wrote " << (folder / "routes").string() << "\n";
    return 0;
}
