#pragma once

// The few browser facilities the app's services need, reached from C++. Everything here runs
// on the page's main thread; outside a browser page (node) each call answers "not available".

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fovea::browser {

// localStorage. Keys and values are byte strings stored one byte per UTF-16 unit, so every byte
// sequence comes back exactly as it was written.
bool StorageAvailable();
// Every entry whose key starts with `prefix`, the prefix taken off.
std::map<std::string, std::string> StorageEntries(const std::string& prefix);
// False when the browser refused the write (quota, storage switched off); the reason is set.
bool StorageSet(const std::string& key, const std::string& value, std::string& reason);
// Calls `changed` with (key without the prefix, new value or nothing when removed) for each
// change another tab of this site makes to an entry whose key starts with `prefix` (the
// browser's storage event). One listener; a later call replaces it.
void OnStorageChange(const std::string& prefix,
                     std::function<void(const std::string& key, const std::optional<std::string>& value)> changed);
// The entry as another tab may have left it; nothing when it is absent.
std::optional<std::string> StorageGet(const std::string& key);
bool StorageRemove(const std::string& key, std::string& reason);

// navigator.onLine, and the Network Information API's connection type where the browser has it.
enum class Online { No, Cellular, Other };
Online OnlineState();

// A GET through the browser's HTTP stack, waited for on this thread. No value: no answer at all
// (network failure, refused by the browser's cross-origin rules, an address it cannot send).
struct Answer {
    long status = 0;
    std::string body;  // the raw bytes, at most `maxBody` of them
};
std::optional<Answer> HttpGet(const std::string& url, size_t maxBody);

// Opens the address in a new tab. False when the browser blocked it.
bool OpenInNewTab(const std::string& url);

// An address relative to the page's own ("p/credits.html"), made absolute against it: the files
// served beside the app. Empty outside a page.
std::string AddressBesideApp(const std::string& relative);

// The canvas on the page, for mapping canvas points to page points: its box in CSS pixels and
// the size of its drawing buffer in device pixels.
struct CanvasBox {
    double left = 0, top = 0, width = 0, height = 0;
    int pixelWidth = 0, pixelHeight = 0;
};
CanvasBox Canvas();

// A key press as the browser delivers one: keydown then keyup on the focused element of the page
// (bubbling to the window, where SDL listens), wrapped in the Shift key's own press when `shift`.
void DispatchKeyPress(const std::string& key, const std::string& code, int keyCode, bool shift);

// The page's screen-reader layer: the mirror of the screen (a JSON list of nodes, see
// index.html) and a line for its live region.
void MirrorScreen(const std::string& nodesJson);
void Announce(const std::string& text);

// The page's prefers-color-scheme: dark.
bool PrefersDark();
// Offers `contents` as a downloaded file of that name. False when the browser refused.
bool Download(const std::string& name, const std::string& contents);
// Opens the browser's file picker; once a file is chosen and read, `chosen` runs with its bytes
// (on the main thread). A later call replaces an earlier one that was never answered. False
// when there is no picker.
bool PickFile(std::function<void(const std::string& text)> chosen);

// Tells the page that the first frame is on the canvas (it takes its loading notice away).
void AnnounceFirstFrame();
// Tells the page that the app is ready behind its splash: the content read, the map's art there
// (the page then lets the service worker keep the app for offline use).
void AnnounceReady();

// The asset files the page fetches while the app runs (window.foveaAssets, web/index.html): how
// many batches of them have landed in the file system so far (a change means a picture that
// could not be drawn may be there now), and whether the pack with the content and the map's
// art has. Files are asked for by their paths under the assets folder, the most wanted first.
int AssetBatchesArrived();
bool AppAssetsArrived();
void WantAssets(const std::vector<std::string>& relativeFiles);

// Once a frame: hands a change of the device pixel ratio or of the canvas's box that no event
// told of to SDL as a resize (window.foveaCanvas, web/index.html). True when the canvas's
// buffer was cleared by a resize since the last call, so the frame must be drawn again.
bool KeepCanvasSized();

// navigator.storage.persist() through the page's window.foveaStorage (web/index.html), which
// asks at most once. NotOffered: no such API, or no page around the app.
enum class Persistence { NotAsked, Asking, Granted, NotGranted, NotOffered };
void AskPersistentStorage();
Persistence PersistentStorageState();

// Whether the page's address carries the query parameter (`?verbose`, `?a&verbose=1`).
bool PageAsks(const std::string& parameter);

}  // namespace fovea::browser
