// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/DeskCapture.h"

#include "pet/page/PetPage.h"
#include "platform/Alerts.h"
#include "platform/Preferences.h"
#include "platform/Screens.h"
#include "platform/qt/CaptureWindow.h"

#include <QJsonObject>

namespace {

const Size captureSize{320, 256};

std::optional<Rect> storedFrame(const Preferences* preferences)
{
    if (!preferences)
        return std::nullopt;
    const auto values = preferences->array(QString::fromLatin1(DeskCapture::frameKey));
    if (!values || values->size() != 4)
        return std::nullopt;
    double n[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n[i] = values->at(i).toDouble(&ok);
        if (!ok || !std::isfinite(n[i]) || values->at(i).typeId() == QMetaType::QString)
            return std::nullopt;
    }
    return Rect(n[0], n[1], n[2], n[3]);
}

QList<Rect> screenFrames(const Screens* screens)
{
    QList<Rect> frames;
    if (screens) {
        for (const ScreenInfo& screen : screens->screens())
            frames.append(screen.visibleFrame);
    }
    return frames;
}

} // namespace

DeskCapture::DeskCapture(Services services, QObject* parent) : QObject(parent), services(std::move(services))
{
    if (this->services.screens)
        connect(this->services.screens, &Screens::screensChanged, this, &DeskCapture::keepOnScreen);
}

DeskCapture::~DeskCapture()
{
    close();
}

CaptureWindow* DeskCapture::window() const
{
    return window_;
}

void DeskCapture::createWindow()
{
    if (!services.makeWebView)
        return;
    window_ = new CaptureWindow(QStringLiteral("Mewlin · OBS 直播画面"), captureSize);
    window_->setFrame(
        captureWindowFrame(storedFrame(services.preferences), screenFrames(services.screens), captureSize));
    connect(window_, &CaptureWindow::moved, this, &DeskCapture::storeFrame);

    web = services.makeWebView(window_);
    window_->setContent(web->widget());
    page = new PetPage(services.clock, this);
    page->setPageName(QStringLiteral("pet.html?capture"));
    page->attach(web);
    page->setRecoversRenderer(false);
    page->handle(QStringLiteral("error"), [this](const QJsonObject& message) {
        const QJsonValue text = message.value(QStringLiteral("message"));
        fail(text.isString() ? text.toString() : QStringLiteral("栗糯模型加载失败。"));
    });
    connect(page, &PetPage::started, this, &DeskCapture::pageStarted);
    connect(page, &PetPage::failed, this, &DeskCapture::fail);
    connect(web, &WebView::processTerminated, this, [this] { fail(QStringLiteral("3D 渲染进程已结束。")); });
    page->load();
}

void DeskCapture::pageStarted()
{
    ready = true;
    send(QStringLiteral("captureBackground"), mode_ == DeskCaptureMode::green);
    send(QStringLiteral("appearance"), stringMapJson(appearance));
}

void DeskCapture::show(DeskCaptureMode mode, const DeskStringMap& look)
{
    if (!window_)
        createWindow();
    if (!window_)
        return;
    mode_ = mode;
    window_->setBackground(mode == DeskCaptureMode::green ? std::optional<QColor>(QColor(0, 255, 0))
                                                          : std::nullopt);
    send(QStringLiteral("captureBackground"), mode == DeskCaptureMode::green);
    appearance = look;
    send(QStringLiteral("appearance"), stringMapJson(appearance));
    window_->orderFront();
}

void DeskCapture::apply(const DeskStringMap& look)
{
    appearance = look;
    send(QStringLiteral("appearance"), stringMapJson(appearance));
}

void DeskCapture::refreshWardrobe()
{
    send(QStringLiteral("refreshWardrobe"), QJsonValue::Null);
}

void DeskCapture::update(Point mouse, const std::optional<DeskTabletSample>& pen, const Rect& display,
                         bool secure)
{
    if (!ready)
        return;
    for (const DeskCaptureFeed::Message& message : feed.update(mouse, pen, display, secure))
        send(message.name, message.value);
}

void DeskCapture::send(const QString& name, const QJsonValue& value)
{
    if (ready && page)
        page->send(name, value);
}

void DeskCapture::close()
{
    ready = false;
    mode_.reset();
    // The page and the window may be the senders of the signal that closes them.
    if (web)
        web->disconnect(this);
    if (page) {
        page->disconnect(this);
        if (web)
            web->disconnect(page);
        page->deleteLater();
    }
    if (window_) {
        window_->disconnect(this);
        window_->hide();
        window_->deleteLater();
    }
    page = nullptr;
    web = nullptr;
    window_ = nullptr;
    feed.reset();
}

void DeskCapture::fail(const QString& message)
{
    close();
    if (services.alerts)
        services.alerts->run(AlertRequest{AlertRequest::Style::warning,
                                          QStringLiteral("OBS 直播画面无法打开"),
                                          message,
                                          {QStringLiteral("好")},
                                          0});
}

void DeskCapture::storeFrame(const Rect& frame)
{
    if (services.preferences)
        services.preferences->set(QString::fromLatin1(frameKey),
                                  QVariantList{frame.minX(), frame.minY(), frame.width(), frame.height()});
}

void DeskCapture::keepOnScreen()
{
    if (!window_)
        return;
    const Rect placed = captureWindowFrame(window_->frame(), screenFrames(services.screens), captureSize);
    if (placed != window_->frame())
        window_->setFrame(placed);
}
