/*
 * Connects the C++ app to the browser page: the EM_JS functions run JavaScript against
 * localStorage, the network, the canvas and hooks the page may define, and thin wrappers in
 * fovea::browser turn their raw results into C++ types. Results of varying size come back in
 * malloc'ed blocks that the wrapper copies and frees. Storage changes and a picked file arrive
 * later instead: the page's script calls the exported functions at the end, which pass the bytes
 * to a callback held in a file-level variable. Each such variable holds one callback, so
 * registering again replaces the former.
 */
#include "platform/web/browser.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>

// Strings cross as (pointer, length) byte runs; a JS string holding one byte per unit is made
// with String.fromCharCode on each byte, and read back with charCodeAt(i) & 0xFF.

// clang-format off
EM_JS(int, fovea_storage_available, (), {
    try {
        // Storage can be present and still throw when touched or written to, as when it is blocked
        // or full. Only a real write shows that, and the catch turns it into 0.
        if (typeof localStorage === "undefined" || localStorage === null) return 0;
        var probe = "fovea:probe";
        localStorage.setItem(probe, "1");
        localStorage.removeItem(probe);
        return 1;
    } catch (e) {
        return 0;
    }
});

// Returns a malloc'ed run of records [u32 key length][key][u32 value length][value], its size in
// *size; null when there is nothing or no storage.
EM_JS(uint8_t*, fovea_storage_entries, (const char* prefixPtr, int prefixLen, int* size), {
    var prefix = "";
    for (var i = 0; i < prefixLen; i++) prefix += String.fromCharCode(HEAPU8[prefixPtr + i]);
    var records = [];
    var total = 0;
    try {
        for (var n = 0; n < localStorage.length; n++) {
            var key = localStorage.key(n);
            // lastIndexOf with start 0 looks at position 0 alone, so this is a "starts with" test
            // that does not search the rest of the key.
            if (key === null || key.lastIndexOf(prefix, 0) !== 0) continue;
            var value = localStorage.getItem(key);
            if (value === null) continue;
            key = key.substring(prefix.length);
            records.push(key, value);
            // Eight bytes for the two lengths plus both strings: key "ab" (prefix already cut)
            // with value "xyz" takes 8 + 2 + 3 = 13. The sum has to match what the loop below
            // writes, as it is the size of the block.
            total += 8 + key.length + value.length;
        }
    } catch (e) {
        return 0;
    }
    if (total === 0) return 0;
    var out = _malloc(total);
    var at = out;
    function put32(v) { HEAPU8[at] = v & 255; HEAPU8[at + 1] = (v >> 8) & 255; HEAPU8[at + 2] = (v >> 16) & 255; HEAPU8[at + 3] = (v >>> 24) & 255; at += 4; }
    for (var r = 0; r < records.length; r++) {
        var s = records[r];
        put32(s.length);
        for (var c = 0; c < s.length; c++) HEAPU8[at++] = s.charCodeAt(c) & 255;
    }
    HEAP32[size >> 2] = total;
    return out;
});

// The storage event of other tabs, handed to fovea_storage_changed as byte runs.
EM_JS(void, fovea_storage_listen, (const char* prefixPtr, int prefixLen), {
    var prefix = "";
    for (var i = 0; i < prefixLen; i++) prefix += String.fromCharCode(HEAPU8[prefixPtr + i]);
    if (typeof window === "undefined") return;
    if (window.foveaStorageListener) window.removeEventListener("storage", window.foveaStorageListener);
    window.foveaStorageListener = function(e) {
        try {
            // Session storage raises the same event, hence the check of the area. The key is null
            // when a whole storage was cleared, and such an event is not passed on. Reading
            // localStorage may itself throw, so the test sits in a try.
            if (e.storageArea !== localStorage || e.key === null || e.key.lastIndexOf(prefix, 0) !== 0) return;
        } catch (err) {
            return;
        }
        var key = e.key.substring(prefix.length);
        var value = e.newValue;
        function put(s) {
            // The spare byte gives an empty string a block of its own, so that pointer 0 can stand
            // for a removed value.
            var p = _malloc(s.length + 1);
            for (var c = 0; c < s.length; c++) HEAPU8[p + c] = s.charCodeAt(c) & 255;
            return p;
        }
        var k = put(key);
        var v = value === null ? 0 : put(value);
        try {
            // A null newValue means the entry was removed; it crosses as pointer 0 with the last
            // argument 1, which keeps it apart from an empty value. The blocks are freed even if
            // the callback throws, so the receiver must copy what it wants to keep.
            _fovea_storage_changed(k, key.length, v, value === null ? 0 : value.length, value === null ? 1 : 0);
        } finally {
            _free(k);
            if (v) _free(v);
        }
    };
    window.addEventListener("storage", window.foveaStorageListener);
});

// A malloc'ed copy of one entry's bytes, its length in *size; null when absent.
EM_JS(uint8_t*, fovea_storage_get, (const char* keyPtr, int keyLen, int* size), {
    var key = "";
    for (var i = 0; i < keyLen; i++) key += String.fromCharCode(HEAPU8[keyPtr + i]);
    var value = null;
    try { value = localStorage.getItem(key); } catch (e) { return 0; }
    if (value === null) return 0;
    var out = _malloc(value.length + 1);
    for (var c = 0; c < value.length; c++) HEAPU8[out + c] = value.charCodeAt(c) & 255;
    HEAP32[size >> 2] = value.length;
    return out;
});

// 1 on success; 0 with a malloc'ed reason in *reason.
EM_JS(int, fovea_storage_write, (const char* keyPtr, int keyLen, const char* valuePtr, int valueLen, int remove, char** reason), {
    function bytes(p, n) { var s = ""; for (var i = 0; i < n; i++) s += String.fromCharCode(HEAPU8[p + i]); return s; }
    try {
        if (remove) localStorage.removeItem(bytes(keyPtr, keyLen));
        else localStorage.setItem(bytes(keyPtr, keyLen), bytes(valuePtr, valueLen));
        return 1;
    } catch (e) {
        // The exception's name, such as QuotaExceededError, becomes the reason. lengthBytesUTF8
        // leaves out the terminating NUL, hence the 1 added; Write() frees the block.
        var text = String((e && e.name) || e);
        var len = lengthBytesUTF8(text) + 1;
        var p = _malloc(len);
        stringToUTF8(text, p, len);
        HEAP32[reason >> 2] = p;
        return 0;
    }
});

// Returns 0 when offline, 1 on a cellular connection and 2 otherwise, which includes browsers that
// report no connection type. OnlineState() switches on these numbers, so the two must change
// together.
EM_JS(int, fovea_online_state, (), {
    if (typeof navigator === "undefined") return 0;
    if (navigator.onLine === false) return 0;
    var c = navigator.connection || navigator.mozConnection || navigator.webkitConnection;
    if (c && c.type === "cellular") return 1;
    return 2;
});

// Synchronous XMLHttpRequest: the app's HTTP call waits for its answer, and the page's fetch()
// can only answer later. The body comes as raw bytes (x-user-defined maps byte b to U+F700+b or
// to b itself below 0x80; & 0xFF undoes both). Returns 1 with status and a malloc'ed body, or 0.
EM_JS(int, fovea_http_get, (const char* urlPtr, int maxBody, int* status, uint8_t** body, int* bodyLen), {
    if (typeof XMLHttpRequest === "undefined") return 0;
    var text;
    try {
        var xhr = new XMLHttpRequest();
        xhr.open("GET", UTF8ToString(urlPtr), false);
        xhr.overrideMimeType("text/plain; charset=x-user-defined");
        xhr.send(null);
        // Status 0 means that no HTTP answer came. A 404 or 500 is an answer and goes back with
        // its status and body.
        if (xhr.status === 0) return 0;
        HEAP32[status >> 2] = xhr.status;
        text = xhr.responseText || "";
    } catch (e) {
        return 0;
    }
    var n = Math.min(text.length, maxBody);
    var p = _malloc(n > 0 ? n : 1);
    for (var i = 0; i < n; i++) HEAPU8[p + i] = text.charCodeAt(i) & 255;
    HEAP32[body >> 2] = p;
    HEAP32[bodyLen >> 2] = n;
    return 1;
});

// Returns 1 once a tab is open, 0 when the browser blocks it, in which case window.open gives
// null.
EM_JS(int, fovea_open_tab, (const char* urlPtr), {
    if (typeof window === "undefined" || !window.open) return 0;
    var w = window.open(UTF8ToString(urlPtr), "_blank");
    if (!w) return 0;
    // The opened page gets no handle on the app's page.
    try { w.opener = null; } catch (e) {}
    return 1;
});

// A malloc'ed UTF-8 address, or null outside a page.
EM_JS(char*, fovea_address_beside_app, (const char* relativePtr), {
    if (typeof document === "undefined" || !document.baseURI) return 0;
    var text;
    try {
        // Resolved as a link on the page would be: with a base ending in "/app/index.html",
        // "credits.html" ends in "/app/credits.html". An address that cannot be parsed throws and
        // gives null.
        text = new URL(UTF8ToString(relativePtr), document.baseURI).href;
    } catch (e) {
        return 0;
    }
    var len = lengthBytesUTF8(text) + 1;
    var p = _malloc(len);
    stringToUTF8(text, p, len);
    return p;
});

// Fills box with left, top, width and height in CSS pixels, and pixels with the canvas's own
// drawing size; the two differ when the canvas is shown scaled. The shifts turn byte addresses
// into array indexes, by 3 for 8-byte doubles and by 2 for 4-byte ints. Without a canvas nothing
// is written, which is why Canvas() zeroes both arrays first.
EM_JS(void, fovea_canvas_box, (double* box, int* pixels), {
    var c = (typeof Module !== "undefined" && Module.canvas) || (typeof document !== "undefined" && document.getElementById("canvas"));
    if (!c || !c.getBoundingClientRect) return;
    var r = c.getBoundingClientRect();
    HEAPF64[box >> 3] = r.left;
    HEAPF64[(box >> 3) + 1] = r.top;
    HEAPF64[(box >> 3) + 2] = r.width;
    HEAPF64[(box >> 3) + 3] = r.height;
    HEAP32[pixels >> 2] = c.width;
    HEAP32[(pixels >> 2) + 1] = c.height;
});

// Sends synthetic events to the focused element, from where they bubble up to listeners on the
// document and window. With shift the order is Shift down, key down, key up, Shift up, as on a
// real keyboard. dispatchEvent runs the listeners before it returns, so their work is done when
// this function ends.
EM_JS(void, fovea_key_press, (const char* keyPtr, const char* codePtr, int keyCode, int shift), {
    if (typeof document === "undefined") return;
    var target = document.activeElement || document.body || window;
    function send(type, key, code, which, withShift) {
        var e = new KeyboardEvent(type, {key: key, code: code, shiftKey: withShift, bubbles: true, cancelable: true});
        // keyCode and which are not settable through the constructor everywhere; SDL reads them.
        Object.defineProperty(e, "keyCode", {get: function() { return which; }});
        Object.defineProperty(e, "which", {get: function() { return which; }});
        target.dispatchEvent(e);
    }
    var key = UTF8ToString(keyPtr), code = UTF8ToString(codePtr);
    if (shift) send("keydown", "Shift", "ShiftLeft", 16, true);
    send("keydown", key, code, keyCode, !!shift);
    send("keyup", key, code, keyCode, !!shift);
    if (shift) send("keyup", "Shift", "ShiftLeft", 16, false);
});

// The hook is optional: on a page that does not define Module.foveaMirror the call does nothing.
// The announcement below follows the same rule.
EM_JS(void, fovea_mirror, (const char* jsonPtr), {
    if (typeof Module !== "undefined" && typeof Module.foveaMirror === "function") Module.foveaMirror(UTF8ToString(jsonPtr));
});

EM_JS(void, fovea_announce, (const char* textPtr), {
    if (typeof Module !== "undefined" && typeof Module.foveaAnnounce === "function") Module.foveaAnnounce(UTF8ToString(textPtr));
});

EM_JS(int, fovea_prefers_dark, (), {
    // The query object is kept: its `matches` follows the system without asking again.
    if (typeof window === "undefined" || !window.matchMedia) return 0;
    if (!Module.darkQuery) Module.darkQuery = window.matchMedia("(prefers-color-scheme: dark)");
    return Module.darkQuery.matches ? 1 : 0;
});

EM_JS(int, fovea_download, (const char* namePtr, const uint8_t* dataPtr, int dataLen), {
    try {
        var blob = new Blob([HEAPU8.slice(dataPtr, dataPtr + dataLen)], {type: "application/json"});
        var url = URL.createObjectURL(blob);
        var a = document.createElement("a");
        a.href = url;
        a.download = UTF8ToString(namePtr);
        a.style.display = "none";
        document.body.appendChild(a);
        a.click();
        document.body.removeChild(a);
        // Kept for a minute because the browser may still be reading the blob after click() has
        // returned; revoking the address at once could break the download.
        setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
        return 1;
    } catch (e) {
        return 0;
    }
});

// The chosen file's bytes go to fovea_file_chosen, which hands them to the waiting callback.
EM_JS(int, fovea_pick_file, (), {
    try {
        var input = document.createElement("input");
        input.type = "file";
        input.accept = ".json,application/json";
        input.style.display = "none";
        input.addEventListener("change", function() {
            var file = input.files && input.files[0];
            if (input.parentNode) input.parentNode.removeChild(input);
            if (!file) return;
            // The file is read asynchronously, so fovea_file_chosen runs after fovea_pick_file has
            // already returned. The block is freed as soon as that call ends, so the bytes must be
            // copied there.
            file.arrayBuffer().then(function(buffer) {
                var bytes = new Uint8Array(buffer);
                var p = _malloc(bytes.length + 1);
                HEAPU8.set(bytes, p);
                _fovea_file_chosen(p, bytes.length);
                _free(p);
            });
        });
        document.body.appendChild(input);
        input.click();
        return 1;
    } catch (e) {
        return 0;
    }
});

// The time is stored before the hook is called, so onFirstFrame can already read firstFrameAt. It
// counts milliseconds from the page's time origin, or is 0 without a performance clock.
EM_JS(void, fovea_first_frame, (), {
    if (typeof Module === "undefined") return;
    Module.firstFrameAt = (typeof performance !== "undefined") ? performance.now() : 0;
    if (typeof Module.onFirstFrame === "function") Module.onFirstFrame();
});
EM_JS(void, fovea_ready, (), {
    if (typeof Module === "undefined") return;
    Module.readyAt = (typeof performance !== "undefined") ? performance.now() : 0;
    if (typeof Module.onReady === "function") Module.onReady();
});
// 0 or more: the batches arrived; the sign bit set while the app pack is still to come.
EM_JS(int, fovea_assets_state, (), {
    var a = (typeof window !== "undefined") ? window.foveaAssets : undefined;
    if (!a) return 0;
    return (a.arrived & 0x3FFFFFFF) | (a.appIn ? 0 : 0x40000000);
});
// A run of NUL-terminated paths, `count` of them.
EM_JS(void, fovea_want_assets, (const char* paths, int count), {
    var a = (typeof window !== "undefined") ? window.foveaAssets : undefined;
    if (!a || typeof a.want !== "function") return;
    var list = [];
    for (var i = 0, at = paths; i < count; i++) {
        var text = UTF8ToString(at);
        list.push(text);
        // The step counts UTF-8 bytes, not JavaScript units, so names beyond ASCII are stepped
        // over correctly. In "a.png\0b.png\0" the second path starts at 5 + 1 = 6.
        at += lengthBytesUTF8(text) + 1;
    }
    a.want(list);
});
// Lets the page's foveaCanvas helper check the canvas, then returns 1 if it reports that a redraw
// is due. Without the helper the answer is 0.
EM_JS(int, fovea_keep_canvas_sized, (), {
    var s = (typeof window !== "undefined") ? window.foveaCanvas : undefined;
    if (!s || typeof s.check !== "function") return 0;
    s.check();
    return s.takeRedraw() ? 1 : 0;
});

// 0 not asked, 1 asking, 2 granted, 3 not granted, 4 not offered (see browser.h).
EM_JS(int, fovea_persistence, (int ask), {
    var s = (typeof window !== "undefined") ? window.foveaStorage : undefined;
    if (!s || typeof s.ask !== "function") return 4;
    if (ask) s.ask();
    if (!s.supported) return 4;
    if (!s.asked) return s.granted === true ? 2 : 0;
    if (!s.answered) return 1;
    return s.granted ? 2 : 3;
});

// 1 when the page's address has the query parameter, with or without a value (?verbose).
EM_JS(int, fovea_page_asks, (const char* name), {
    try {
        if (typeof location === "undefined") return 0;
        var key = "";
        for (var i = name; HEAPU8[i] !== 0; i++) key += String.fromCharCode(HEAPU8[i]);
        // Only the presence of the name counts, so "?verbose=0" answers 1 just as "?verbose" does.
        return new URLSearchParams(location.search).has(key) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace fovea::browser {

namespace {
// Puts together the little-endian number that put32 wrote. It goes byte by byte because a length
// can start at any address, right after a string. Bytes 5, 1, 0, 0 give 5 + 256 = 261.
uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Shared by setting and removing: a null value removes the entry, while a pointer to an empty
// string stores an empty one. On failure the page's reason is copied and its block freed, with
// "refused" used when there is none; on success reason is left as it was.
bool Write(const std::string& key, const std::string* value, std::string& reason) {
    char* why = nullptr;
    int ok = fovea_storage_write(key.data(), static_cast<int>(key.size()), value ? value->data() : nullptr,
                                 value ? static_cast<int>(value->size()) : 0, value ? 0 : 1, &why);
    if (!ok) {
        reason = why ? why : "refused";
        std::free(why);
    }
    return ok != 0;
}
}  // namespace

bool StorageAvailable() { return fovea_storage_available() != 0; }

// The keys come back without the prefix, whereas StorageGet, StorageSet and StorageRemove use a
// key exactly as given, so the prefix has to be put back before a key from here is used there. An
// empty map can mean no matching entries or no storage.
std::map<std::string, std::string> StorageEntries(const std::string& prefix) {
    std::map<std::string, std::string> entries;
    int size = 0;
    uint8_t* data = fovea_storage_entries(prefix.data(), static_cast<int>(prefix.size()), &size);
    if (!data) return entries;
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    while (end - at >= 4) {
        uint32_t kl = Read32(at);
        at += 4;
        // A key is followed by the four bytes of its value's length, hence the 4 added. A record
        // that does not fit ends the loop, and the entries read before it are kept.
        if (static_cast<size_t>(end - at) < kl + 4u) break;
        std::string key(reinterpret_cast<const char*>(at), kl);
        at += kl;
        uint32_t vl = Read32(at);
        at += 4;
        if (static_cast<size_t>(end - at) < vl) break;
        entries[key] = std::string(reinterpret_cast<const char*>(at), vl);
        at += vl;
    }
    std::free(data);
    return entries;
}

bool StorageSet(const std::string& key, const std::string& value, std::string& reason) {
    return Write(key, &value, reason);
}

bool StorageRemove(const std::string& key, std::string& reason) { return Write(key, nullptr, reason); }

// No value means that the entry is absent or storage cannot be read. An entry holding an empty
// string comes back as an empty string, since fovea_storage_get allocates at least one byte for
// it.
std::optional<std::string> StorageGet(const std::string& key) {
    int size = 0;
    uint8_t* data = fovea_storage_get(key.data(), static_cast<int>(key.size()), &size);
    if (!data) return std::nullopt;
    std::string value(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    std::free(data);
    return value;
}

namespace {
std::function<void(const std::string&, const std::optional<std::string>&)> gStorageChanged;
}  // namespace

// The callback is stored before the listener is attached, so the first event already finds it. A
// second call replaces both, as the page removes its former listener. The browser raises storage
// events in the other tabs only, so the app's own writes do not come back here. Keys arrive
// without the prefix.
void OnStorageChange(const std::string& prefix,
                     std::function<void(const std::string& key, const std::optional<std::string>& value)> changed) {
    gStorageChanged = std::move(changed);
    fovea_storage_listen(prefix.data(), static_cast<int>(prefix.size()));
}

Online OnlineState() {
    switch (fovea_online_state()) {
        case 0: return Online::No;
        case 1: return Online::Cellular;
        default: return Online::Other;
    }
}

std::optional<Answer> HttpGet(const std::string& url, size_t maxBody) {
    int status = 0, length = 0;
    uint8_t* body = nullptr;
    // The script side takes an int, so the limit is held to 1 << 30 bytes. A longer body is cut,
    // not refused: with maxBody 1000, a 5000-byte answer yields its first 1000 bytes.
    int cap = maxBody > (1u << 30) ? (1 << 30) : static_cast<int>(maxBody);
    if (!fovea_http_get(url.c_str(), cap, &status, &body, &length)) return std::nullopt;
    Answer a;
    a.status = status;
    a.body.assign(reinterpret_cast<const char*>(body), static_cast<size_t>(length));
    std::free(body);
    return a;
}

bool OpenInNewTab(const std::string& url) { return fovea_open_tab(url.c_str()) != 0; }

// Empty when there is no page or the address cannot be parsed.
std::string AddressBesideApp(const std::string& relative) {
    char* p = fovea_address_beside_app(relative.c_str());
    if (!p) return {};
    std::string address = p;
    std::free(p);
    return address;
}

CanvasBox Canvas() {
    double box[4] = {0, 0, 0, 0};
    int pixels[2] = {0, 0};
    fovea_canvas_box(box, pixels);
    return {box[0], box[1], box[2], box[3], pixels[0], pixels[1]};
}

bool PrefersDark() { return fovea_prefers_dark() != 0; }

void AnnounceFirstFrame() { fovea_first_frame(); }

void AnnounceReady() { fovea_ready(); }

// Bit 30 of the state says that the app pack is still to come and is masked off here. With three
// batches in and the pack missing the state is 0x40000003: this returns 3 and AppAssetsArrived()
// returns false.
int AssetBatchesArrived() { return fovea_assets_state() & 0x3FFFFFFF; }

// A page without the asset loader (a test's bare page) has everything in its file system.
bool AppAssetsArrived() { return (fovea_assets_state() & 0x40000000) == 0; }

// Packs the paths into one run, each closed by a NUL. The count goes along because a NUL ends a
// path, not the list. The script turns the paths into its own strings during the call, so run may
// go afterwards.
void WantAssets(const std::vector<std::string>& relativeFiles) {
    if (relativeFiles.empty()) return;
    std::string run;
    for (const std::string& f : relativeFiles) {
        run += f;
        run += '\0';
    }
    fovea_want_assets(run.data(), static_cast<int>(relativeFiles.size()));
}

bool KeepCanvasSized() { return fovea_keep_canvas_sized() != 0; }

// Drops the state returned at once, since the browser answers later; PersistentStorageState()
// passes 0 and so reads the state without asking.
void AskPersistentStorage() { fovea_persistence(1); }

Persistence PersistentStorageState() {
    switch (fovea_persistence(0)) {
        case 0: return Persistence::NotAsked;
        case 1: return Persistence::Asking;
        case 2: return Persistence::Granted;
        case 3: return Persistence::NotGranted;
        default: return Persistence::NotOffered;
    }
}

bool PageAsks(const std::string& parameter) { return fovea_page_asks(parameter.c_str()) != 0; }

// keyCode is the browser's legacy number for the key and has to agree with key and code, as all
// three go into the event unchecked.
void DispatchKeyPress(const std::string& key, const std::string& code, int keyCode, bool shift) {
    fovea_key_press(key.c_str(), code.c_str(), keyCode, shift ? 1 : 0);
}

void MirrorScreen(const std::string& nodesJson) { fovea_mirror(nodesJson.c_str()); }

void Announce(const std::string& text) { fovea_announce(text.c_str()); }

namespace {
// The callback of the pick in progress, taken out by fovea_file_chosen.
std::function<void(const std::string& text)> gFileChosen;
}  // namespace

// True says that the page started the download without an exception, not that the user saved the
// file.
bool Download(const std::string& name, const std::string& contents) {
    return fovea_download(name.c_str(), reinterpret_cast<const uint8_t*>(contents.data()),
                          static_cast<int>(contents.size())) != 0;
}

// The callback is stored before the picker opens. True says only that the picker was asked for: if
// the user chooses nothing, the callback is not called and stays stored until the next PickFile()
// replaces it.
bool PickFile(std::function<void(const std::string& text)> chosen) {
    gFileChosen = std::move(chosen);
    return fovea_pick_file() != 0;
}

}  // namespace fovea::browser

// Called from the page's storage listener, which frees key and value right afterwards, so both are
// copied into strings. A removed entry is passed on as an empty optional.
extern "C" EMSCRIPTEN_KEEPALIVE void fovea_storage_changed(const char* key, int keyLen, const char* value,
                                                           int valueLen, int removed) {
    if (!fovea::browser::gStorageChanged) return;
    std::optional<std::string> v;
    if (!removed) v = std::string(value, static_cast<size_t>(valueLen));
    fovea::browser::gStorageChanged(std::string(key, static_cast<size_t>(keyLen)), v);
}

// The file picker's answer, from the page's script.
extern "C" EMSCRIPTEN_KEEPALIVE void fovea_file_chosen(const char* data, int length) {
    // Taken out and cleared before the call, so a callback runs at most once for a pick and may
    // itself call PickFile() without its new callback being wiped.
    auto chosen = std::move(fovea::browser::gFileChosen);
    fovea::browser::gFileChosen = nullptr;
    if (chosen && data && length >= 0) chosen(std::string(data, static_cast<size_t>(length)));
}
