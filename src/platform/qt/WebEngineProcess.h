// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Chromium's process set-up for the web views. All run before the
// application object exists.

// Lets every cat page (one site) share one renderer process.
void useOneRendererPerSite();

// Chromium cannot sandbox its renderers for root: running as root, the
// sandbox is turned off, with a log line saying why.
void allowRendererAsRoot();

// Without the sandbox, Chromium's zygotes (pre-forked processes that exist to
// sandbox renderers) only hold memory: renderers are started directly. Runs
// after allowRendererAsRoot.
void skipZygoteWithoutSandbox();
