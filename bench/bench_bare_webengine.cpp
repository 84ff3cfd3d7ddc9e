// SPDX-License-Identifier: GPL-3.0-or-later
// The reference for memory: a bare QtWebEngine program showing one static page in a transparent,
// frameless tool window of the cat's size. Prints "bare page ready" on stderr once the page has loaded.
#include <QApplication>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWebEngineView view;
    view.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    view.setAttribute(Qt::WA_TranslucentBackground);
    view.page()->setBackgroundColor(Qt::transparent);
    view.resize(356, 272);
    QObject::connect(&view, &QWebEngineView::loadFinished,
                     [](bool ok) { std::fprintf(stderr, "bare page ready %d\n", ok ? 1 : 0); });
    view.setHtml(QStringLiteral(
        "<!doctype html><html><head><meta charset=\"utf-8\"><style>html,body{margin:0;background:transparent}"
        "</style></head><body><svg width=\"356\" height=\"272\" viewBox=\"0 0 356 272\">"
        "<ellipse cx=\"178\" cy=\"190\" rx=\"90\" ry=\"45\" fill=\"#c98b5a\"/>"
        "<circle cx=\"178\" cy=\"120\" r=\"50\" fill=\"#d9a273\"/></svg></body></html>"));
    view.show();
    return app.exec();
}
