// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtSpeech.h"

#include "platform/Log.h"

#include <QTextToSpeech>

#include <algorithm>

namespace {

// Speaks texts through a Qt speech engine, preferring speechd when it is available. open() hands
// out a QtSpeaker only for a working engine; otherwise it returns null and logs the reason once
// per process. The speaker owns its engine and remembers the last language tag between calls to
// speak().
bool noEngineLogged = false;

} // namespace

std::unique_ptr<Speaker> QtSpeech::open()
{
    const QStringList engines = QTextToSpeech::availableEngines();
    auto* engine = engines.contains(QStringLiteral("speechd")) ? new QTextToSpeech(QStringLiteral("speechd"))
                                                               : new QTextToSpeech();
    // With no engines listed an object has still been created; it supplies the error text and is
    // deleted before returning.
    if (engines.isEmpty() || engine->state() == QTextToSpeech::Error) {
        if (!noEngineLogged) {
            noEngineLogged = true;
            qCWarning(lcPlatform, "No speech engine: words are not spoken (%s)",
                      qPrintable(engine->errorString()));
        }
        delete engine;
        return nullptr;
    }
    return std::make_unique<QtSpeaker>(engine);
}

QtSpeaker::~QtSpeaker()
{
    engine->stop(QTextToSpeech::BoundaryHint::Immediate);
    delete engine;
}

void QtSpeaker::speak(const QString& text, const QString& tag, double rate, double volume)
{
    // The voice lookup is repeated only when the tag changes. QLocale gets an underscore form, so
    // "pt-BR" becomes "pt_BR".
    if (tag != language) {
        language = tag;
        // The language's voice when the engine has one; otherwise the engine's default voice stays.
        const QLocale locale(QString(tag).replace(u'-', u'_'));
        if (engine->availableLocales().contains(locale))
            engine->setLocale(locale);
    }
    // Qt's rate is an offset from the normal speed, −1 … 1.
    engine->setRate(std::clamp(rate - 1.0, -1.0, 1.0));
    // A volume outside 0 to 1 is limited to the nearest end, so 1.5 speaks at full volume.
    engine->setVolume(std::clamp(volume, 0.0, 1.0));
    engine->say(text);
}

void QtSpeaker::stop()
{
    engine->stop(QTextToSpeech::BoundaryHint::Immediate);
}

bool QtSpeaker::isSpeaking() const
{
    return engine->state() == QTextToSpeech::Speaking;
}
