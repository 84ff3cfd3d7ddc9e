// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtSoundPlayback.h"

#include "platform/Files.h"
#include "platform/Log.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioSink>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

// Turns a whole file into interleaved floats when it is opened, then lets the audio system pull
// them. QtSoundPlayback::open fills `samples` and `format` through loadWave or decode; play()
// builds a sink with a Source, whose readData calls render. render moves `position` through the
// samples at `speed`, and it shares `playing` with play() and stop(): once that is false, it
// delivers nothing. `position` survives stop(), so only rewind() goes back to the start.
constexpr qint64 kFileLimit = 32 * 1024 * 1024;
// How long the audio system may still be playing what it took when the samples ran out.
constexpr int kBufferMilliseconds = 150;
// Files other than WAV are decoded when opened, within this time.
constexpr int kDecodeMilliseconds = 3000;

// One line per process for each kind of output trouble.
void logOutputOnce(bool& said, const char* text)
{
    if (said)
        return;
    said = true;
    qCWarning(lcPlatform, "%s", text);
}

// Shared by all players, so a missing device and a failing one are each reported once, however
// many sounds are played.
bool noOutputLogged = false;
bool outputFailureLogged = false;

// Works at any address, which matters because header fields are read straight out of the file's
// bytes.
quint16 le16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 le32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

} // namespace

class QtSoundPlayer::Source final : public QIODevice {
public:
    explicit Source(QtSoundPlayer& player) : QIODevice(&player), player(player) {}
    bool isSequential() const override { return true; }
    // The stream has no known length, so it claims another megabyte at all times; how much really
    // comes is decided by readData.
    qint64 bytesAvailable() const override { return QIODevice::bytesAvailable() + (1 << 20); }

protected:
    qint64 readData(char* data, qint64 size) override
    {
        // Only whole frames are delivered. For stereo a frame is 8 bytes, so a request for 4100
        // bytes gives at most 512 frames, or 4096 bytes.
        const qint64 frameBytes = qint64(sizeof(float)) * player.format.channelCount();
        const qint64 frames = player.render(reinterpret_cast<float*>(data), size / frameBytes);
        return frames * frameBytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QtSoundPlayer& player;
};

QtSoundPlayback::QtSoundPlayback()
{
    // Qt 6.4's default media backend (GStreamer) needs plugins a plain Debian lacks; FFmpeg's ships with Qt.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

// The first bytes choose the reader, not the file name. A RIFF file that loadWave rejects is not
// offered to the decoder, and null is returned for an unreadable or empty file as well as for a
// failed decoding.
std::unique_ptr<SoundPlayer> QtSoundPlayback::open(const QString& path)
{
    const auto bytes = Files::readBounded(path, kFileLimit);
    if (!bytes || bytes->isEmpty())
        return nullptr;
    std::unique_ptr<QtSoundPlayer> player(new QtSoundPlayer);
    if (bytes->startsWith("RIFF")) {
        if (!player->loadWave(*bytes))
            return nullptr;
    } else {
        player->decode(path);
        if (!player->decoded)
            return nullptr;
    }
    return player;
}

QtSoundPlayer::QtSoundPlayer() = default;

QtSoundPlayer::~QtSoundPlayer()
{
    // The sink is a child object and would be deleted only after `samples` is gone, so it must
    // stop pulling here.
    if (sink)
        sink->stop();
}

void QtSoundPlayer::setRate(float rate)
{
    // Zero, negative, infinite and NaN rates become normal speed. render relies on this:
    // `position` must move forward and stay usable as an index.
    speed = std::isfinite(rate) && rate > 0 ? rate : 1;
}

// PCM (8, 16, 24 or 32 bits) or 32-bit float, 1 to 8 channels.
bool QtSoundPlayer::loadWave(const QByteArray& bytes)
{
    const char* d = bytes.constData();
    const qint64 n = bytes.size();
    if (n < 12 || std::memcmp(d + 8, "WAVE", 4) != 0)
        return false;
    int encoding = 0, channels = 0, bits = 0;
    quint32 rate = 0;
    const char* data = nullptr;
    qint64 dataSize = 0;
    // Walks the chunks, each an 8-byte header and a body. Positions are 64-bit, so a huge declared
    // size ends the loop instead of wrapping around.
    for (qint64 at = 12; at + 8 <= n;) {
        const quint32 size = le32(d + at + 4);
        const qint64 body = at + 8;
        // A chunk that claims more than the file holds is cut to what is there, so a truncated
        // recording still plays up to its end.
        const qint64 available = std::min<qint64>(size, n - body);
        if (std::memcmp(d + at, "fmt ", 4) == 0 && available >= 16) {
            encoding = le16(d + body);
            channels = le16(d + body + 2);
            rate = le32(d + body + 4);
            bits = le16(d + body + 14);
            if (encoding == 0xFFFE && available >= 26)
                encoding = le16(d + body + 24); // the extensible form's sub-format
        } else if (std::memcmp(d + at, "data", 4) == 0) {
            data = d + body;
            dataSize = available;
        }
        // Bodies are padded to an even length: one of 5 bytes at offset 20 puts the next header at
        // 26.
        at = body + size + (size & 1);
    }
    const bool pcm = encoding == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floats = encoding == 3 && bits == 32;
    if (!data || !(pcm || floats) || channels < 1 || channels > 8 || rate < 4000 || rate > 192000)
        return false;
    const int width = bits / 8;
    // Dividing before multiplying drops an incomplete last frame: 4099 bytes of 16-bit stereo are
    // 2049 samples, of which 2048 are kept.
    const qint64 count = dataSize / width / channels * channels;
    samples.resize(size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        const char* s = data + i * width;
        float v = 0;
        if (floats) {
            std::memcpy(&v, s, 4);
        } else if (width == 1) {
            // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 about 0.99.
            v = (quint8(*s) - 128) / 128.0f;
        } else if (width == 2) {
            v = qint16(le16(s)) / 32768.0f;
        } else if (width == 3) {
            // The three bytes go into the upper part of a 32-bit value, so their sign bit becomes
            // its sign bit and the 32-bit divisor fits. Bytes 00 00 80 give -1.
            const qint32 x = qint32(quint32(quint8(s[0])) << 8 | quint32(quint8(s[1])) << 16 |
                                    quint32(quint8(s[2])) << 24);
            v = float(x / 2147483648.0);
        } else {
            v = float(qint32(le32(s)) / 2147483648.0);
        }
        samples[size_t(i)] = v;
    }
    format.setSampleRate(int(rate));
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Float);
    decoded = true;
    return true;
}

// Blocks in a nested event loop until the decoder finishes, fails or runs out of time, so other
// events of this thread are handled meanwhile. The outcome is left in `decoded`, `failure` and
// `samples`.
void QtSoundPlayer::decode(const QString& path)
{
    QAudioDecoder decoder;
    // Declared after the decoder and used as the context of the connections and the timer: it is
    // destroyed first, so none of the lambdas can run once this method has returned.
    QEventLoop loop;
    connect(&decoder, &QAudioDecoder::bufferReady, &loop, [this, &decoder] {
        const QAudioBuffer buffer = decoder.read();
        const QAudioFormat f = buffer.format();
        if (!buffer.isValid() || !f.isValid())
            return;
        // The first valid buffer sets the rate and channel count for the whole sound; the sample
        // format is float whatever the decoder delivers.
        if (!format.isValid()) {
            format.setSampleRate(f.sampleRate());
            format.setChannelCount(f.channelCount());
            format.setSampleFormat(QAudioFormat::Float);
        } else if (f.sampleRate() != format.sampleRate() || f.channelCount() != format.channelCount()) {
            return; // a change of format in mid-file: the rest is dropped
        }
        const auto* bytes = buffer.constData<char>();
        const int width = f.bytesPerSample();
        const qint64 count = qint64(buffer.sampleCount());
        samples.reserve(samples.size() + size_t(count));
        for (qint64 i = 0; i < count; ++i)
            samples.push_back(f.normalizedSampleValue(bytes + i * width));
    });
    connect(&decoder, &QAudioDecoder::finished, &loop, &QEventLoop::quit);
    // A file it cannot read ends the decoding without either signal.
    connect(&decoder, &QAudioDecoder::isDecodingChanged, &loop, [&loop](bool decoding) {
        if (!decoding)
            loop.quit();
    });
    connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &loop, [this, &decoder, &loop] {
        failure = decoder.errorString().isEmpty() ? QStringLiteral("unplayable") : decoder.errorString();
        loop.quit();
    });
    QTimer::singleShot(kDecodeMilliseconds, &loop, [this, &loop] {
        failure = QStringLiteral("decoding took too long");
        loop.quit();
    });
    decoder.setSource(QUrl::fromLocalFile(path));
    decoder.start();
    loop.exec();
    decoder.stop();
    if (failure.isEmpty() && samples.empty())
        failure = QStringLiteral("no audio in the file");
    // Audio decoded before an error or the time limit is discarded, so a sound is either complete
    // or refused.
    if (!failure.isEmpty())
        samples.clear();
    decoded = failure.isEmpty();
}

void QtSoundPlayer::fail(const QString& reason)
{
    failure = reason.isEmpty() ? QStringLiteral("unplayable") : reason;
    samples.clear();
    stop();
}

// Continues from the current position. After a sound has run to its end, rewind() must come first,
// or render finds no frames left.
void QtSoundPlayer::play()
{
    if (!failure.isEmpty())
        return;
    // Set before the output starts, because the sink may pull at once and render returns nothing
    // while this is false.
    playing = true;
    if (decoded)
        startOutput();
}

void QtSoundPlayer::stop()
{
    playing = false;
    if (sink && sink->state() != QAudio::StoppedState)
        sink->stop();
}

void QtSoundPlayer::startOutput()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        logOutputOnce(noOutputLogged, "No audio output: sounds stay silent");
        playing = false;
        return;
    }
    // A fresh stream and source each time: PulseAudio stops pulling from a restarted one.
    if (sink) {
        // Disconnected before stopping, so the old sink's last state change does not reach
        // outputStateChanged, which looks at the current sink.
        sink->disconnect(this);
        sink->stop();
        sink->deleteLater();
    }
    sink = new QAudioSink(device, format, this);
    connect(sink, &QAudioSink::stateChanged, this, &QtSoundPlayer::outputStateChanged);
    if (source)
        source->deleteLater();
    source = new Source(*this);
    // Unbuffered, so reads go directly to render and QIODevice does not fetch samples ahead.
    source->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    announced = false;
    sink->start(source);
    // Checked once by hand, in case the sink has already failed on starting.
    outputStateChanged();
}

void QtSoundPlayer::outputStateChanged()
{
    if (!sink)
        return;
    const QAudio::Error error = sink->error();
    // Other errors, such as an underrun, leave the sound playing.
    if (error == QAudio::OpenError || error == QAudio::IOError || error == QAudio::FatalError) {
        logOutputOnce(outputFailureLogged, "The audio output failed: sounds stay silent");
        playing = false;
        return;
    }
}

qint64 QtSoundPlayer::render(float* out, qint64 frames)
{
    const int channels = std::max(1, format.channelCount());
    const qint64 total = qint64(samples.size()) / channels;
    if (!playing || total == 0)
        return 0;
    const float* s = samples.data();
    qint64 written = 0;
    for (; written < frames; ++written) {
        if (position >= total) {
            if (!loops)
                break;
            // Keeps the fraction, so the loop has no jump: with 10 frames, position 10.5 becomes
            // 0.5.
            position = std::fmod(position, double(total));
        }
        const qint64 i0 = qint64(position);
        const float t = float(position - double(i0));
        qint64 i1 = i0 + 1;
        // The last frame has no successor: a looping sound blends into its first frame, any other
        // repeats the last one.
        if (i1 >= total)
            i1 = loops ? 0 : i0;
        // Linear interpolation between neighbouring frames: position 2.25 takes three quarters of
        // frame 2 and one quarter of frame 3.
        for (int c = 0; c < channels; ++c)
            out[written * channels + c] = level * (s[i0 * channels + c] * (1 - t) + s[i1 * channels + c] * t);
        position += speed;
    }
    if (written < frames && !loops && playing) {
        // The end: what the audio system still holds plays out before the stream closes.
        playing = false;
        // Queued to the player's own thread, so that the timer is created there whichever thread
        // pulled the samples.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Waits 300 ms, then checks `playing` again, since play() may have been called in
                // the meantime and its output must not be cut off.
                QTimer::singleShot(kBufferMilliseconds * 2, this, [this] {
                    if (!playing && sink)
                        sink->stop();
                });
            },
            Qt::QueuedConnection);
    }
    // Emitted at most once per startOutput, and only when frames were really delivered.
    if (written > 0 && !announced) {
        announced = true;
        emit started();
    }
    return written;
}
