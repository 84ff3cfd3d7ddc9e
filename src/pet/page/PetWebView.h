// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WebView.h"

class QWebEngineProfile;

// Registers the orvopet scheme; must run before the application object exists.
void registerPetScheme();

// The profile every page shares (one renderer for the cat pages), with the
// resource scheme served from the "Web" folder.
QWebEngineProfile* petWebProfile();

// Starts the cat pages' renderer process before any cat page is made (a hidden page on a small file of the
// resources); delete the answer once a cat page is ready.
QObject* startPetRenderer(QObject* parent);

// The one way a page's view is made: transparent, autoplay allowed, no
// inspector, the handler "orvoDesktop" reachable from the main frame.
WebView* makePetWebView(QObject* parent = nullptr);

// Asks a cat page to play an idle gesture; `completion` gets its duration in
// seconds, 0 when the page gives no number.
void startIdleGesture(WebView* web, const QString& gesture, std::function<void(double)> completion);
