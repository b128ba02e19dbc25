// Runs the local stand-in of the site (tools/localsite/) on fixed ports, for looking at the
// program by hand:
//   qubo-localsite --port N [--https-port M] --routes FILE [--delay MS] [--log FILE]
// FILE has one route a line: TARGET<TAB>PATH-OF-FILE[<TAB>CONTENT-TYPE], the answer to a GET of
// TARGET, or to a POST when TARGET is written "POST /path"; lines starting with "#" are
// ignored and paths are relative to FILE's folder. Targets without a route get 404.
// Prints the HTTP and HTTPS origins, then serves until SIGINT or SIGTERM; with --log, the
// requests it received are then written to that file, one "METHOD TARGET" a line.

#include "foundation/wholefiles.h"
#include "foundation/filelines.h"
#include "localsite/localsite.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

namespace {

int Usage()
{
    std::cerr << "usage: qubo-localsite --port N [--https-port M] --routes FILE [--delay MS] [--log FILE]\n";
    return 2;
}

std::optional<int> Number(const QString& text, int max)
{
    const std::string digits = text.toStdString();
    char* end = nullptr;
    const long value = std::strtol(digits.c_str(), &end, 10);
    if (end == digits.c_str() || *end || value < 0 || value > max)
        return std::nullopt;
    return int(value);
}

std::string ContentTypeOf(const std::filesystem::path& path)
{
    const std::string extension = path.extension().string();
    if (extension == ".jpg" || extension == ".jpeg")
        return "image/jpeg";
    if (extension == ".png")
        return "image/png";
    if (extension == ".webp")
        return "image/webp";
    if (extension == ".json")
        return "application/json";
    if (extension == ".txt")
        return "text/plain; charset=utf-8";
    return "text/html; charset=utf-8";
}

bool LoadRoutes(TLocalSite& site, const std::filesystem::path& routesFile)
{
    const TFileRead routes = ReadWholeFile(routesFile.string());
    if (!routes.Read()) {
        std::cerr << "qubo-localsite: cannot read " << routesFile.string() << "\n";
        return false;
    }
    const std::filesystem::path folder = routesFile.parent_path();
    int lineNumber = 0;
    for (const std::string& line : SplitFileLines(routes.Bytes)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab1 = line.find('\t');
        if (tab1 == std::string::npos || tab1 == 0) {
            std::cerr << "qubo-localsite: " << routesFile.string() << ":" << lineNumber << ": expected TARGET<TAB>FILE\n";
            return false;
        }
        const size_t tab2 = line.find('\t', tab1 + 1);
        const std::filesystem::path file = folder / line.substr(tab1 + 1, tab2 == std::string::npos ? tab2 : tab2 - tab1 - 1);
        TFileRead body = ReadWholeFile(file.string());
        if (!body.Read()) {
            std::cerr << "qubo-localsite: " << routesFile.string() << ":" << lineNumber << ": cannot read " << file.string() << "\n";
            return false;
        }
        TSiteAnswer answer;
        answer.Body = std::move(body.Bytes);
        answer.ContentType = tab2 == std::string::npos ? ContentTypeOf(file) : line.substr(tab2 + 1);
        const std::string target = line.substr(0, tab1);
        if (target.rfind("POST ", 0) == 0)
            site.ServePost(target.substr(5), std::move(answer));
        else
            site.Serve(target, std::move(answer));
    }
    return true;
}

}   // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption portOption("port", "HTTP port", "N");
    const QCommandLineOption httpsPortOption("https-port", "HTTPS port (default: a free one)", "M");
    const QCommandLineOption routesOption("routes", "the routes file", "FILE");
    const QCommandLineOption delayOption("delay", "milliseconds added to every answer's delay", "MS");
    const QCommandLineOption logOption("log", "where the received requests are written at the end", "FILE");
    parser.addOptions({portOption, httpsPortOption, routesOption, delayOption, logOption});
    if (!parser.parse(QCoreApplication::arguments()) || !parser.positionalArguments().isEmpty()
        || !parser.isSet(portOption) || !parser.isSet(routesOption))
        return Usage();
    const std::optional<int> httpPort = Number(parser.value(portOption), 65535);
    const std::optional<int> httpsPort = parser.isSet(httpsPortOption) ? Number(parser.value(httpsPortOption), 65535) : 0;
    const std::optional<int> delay = parser.isSet(delayOption) ? Number(parser.value(delayOption), 3600 * 1000) : 0;
    const std::string routes = QFile::encodeName(parser.value(routesOption)).toStdString();
    const std::string log = QFile::encodeName(parser.value(logOption)).toStdString();
    if (!httpPort || !httpsPort || !delay || routes.empty())
        return Usage();

    // Blocked before the site starts its threads, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        TLocalSite site(*httpPort, *httpsPort);
        if (!LoadRoutes(site, routes))
            return 1;
        site.SetExtraDelay(std::chrono::milliseconds(*delay));
        std::cout << site.HttpOrigin() << "\n" << site.HttpsOrigin() << std::endl;
        std::cerr << "qubo-localsite: HTTPS certificate " << site.CertificateFile() << "\n";
        int received = 0;
        sigwait(&stopSignals, &received);
        if (!log.empty()) {
            std::ofstream out(log);
            for (const TSiteRequest& request : site.Requests())
                out << request.Method << ' ' << request.Target << '\n';
        }
    } catch (const std::exception& e) {
        std::cerr << "qubo-localsite: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
