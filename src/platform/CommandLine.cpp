// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// Decides, before the real application object exists, whether the command line only asks for help
// or the version. answer() parses a copy of the arguments with Qt's own options registered from a
// table, so that they are accepted without being acted on. It returns nullopt to let the start go
// on, 2 after a parse error and 0 once a text is printed. Only the printing path creates a
// QCoreApplication, and that one is gone when answer() returns.
struct QtOption {
    const char* name;
    // When true, the parser takes the next argument as the value, as in "-platform xcb"; when
    // false, that word would count as a positional argument.
    bool takesValue;
};

// QGuiApplication's, QApplication's and the xcb platform's own options.
constexpr QtOption qtOptions[] = {
    {"platform", true},      {"platformpluginpath", true},
    {"platformtheme", true}, {"plugin", true},
    {"qmljsdebugger", true}, {"qwindowgeometry", true},
    {"qwindowicon", true},   {"qwindowtitle", true},
    {"session", true},       {"display", true},
    {"geometry", true},      {"name", true},
    {"title", true},         {"visual", true},
    {"ncols", true},         {"cmap", true},
    {"style", true},         {"stylesheet", true},
    {"reverse", false},      {"widgetcount", false},
    {"nograb", false},       {"dograb", false},
    {"sync", false},
};

} // namespace

namespace CommandLine {

std::optional<int> answer(int argc, char** argv)
{
    // A plain start has nothing to answer and pays nothing.
    if (argc <= 1)
        return std::nullopt;
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        // The copy ends at this marker, so the web engine's flags are not refused as unknown
        // options. Index 0 is the program name and is not tested.
        if (i > 0 && argument == QLatin1String("--webEngineArgs"))
            break;
        arguments << argument;
    }

    QCommandLineParser parser;
    // By default "-style" would be read as the bundled short options s, t, y, l and e; Qt's
    // options are written with one dash.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Mewlin, a desktop cat companion.\n"
        "Without options it starts the cat on the X display.\n"
        "\n"
        "mewlin --agent-hook <client> <event> [--orvo-settings]\n"
        "  The hook command of AI coding agents, as a linked client's hook configuration calls\n"
        "  it: reads the hook's JSON on standard input and leaves the event for the running\n"
        "  Mewlin; it prints nothing and needs no display."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    for (const QtOption& qt : qtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // parse() only reports an error, where process() would end the program itself and needs an
    // application object.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "mewlin: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    // Qt adds --help-all beside --help.
    const bool helpAll = parser.optionNames().contains(QStringLiteral("help-all"));
    if (!parser.isSet(help) && !helpAll && !parser.isSet(version))
        return std::nullopt;

    // The parser's texts name the application: a core application, no display.
    int count = argc;
    // QCoreApplication keeps a reference to count, so count is declared first and outlives it.
    QCoreApplication app(count, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mewlin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MEWLIN_VERSION));
    // The version wins when both version and help are asked for.
    if (parser.isSet(version)) {
        std::printf("mewlin %s\n", MEWLIN_VERSION);
    } else {
        std::fputs(qPrintable(parser.helpText()), stdout);
    }
    std::fflush(stdout);
    return 0;
}

} // namespace CommandLine
