/*
 * Keeps track of network reachability and fetches the start of a web page as text. A reachability
 * check sets the shared GameManager state and raises a notice when offline. A fetched body is
 * decoded by its byte-order mark into UTF-16, cut or padded to a fixed number of units, then
 * encoded as UTF-8. Malformed input becomes U+FFFD on the way and does not stop the conversion.
 */
#include "shell/network_check.h"

#include "platform/singleton.h"
#include "platform/world.h"
#include "state/game_manager.h"

namespace fovea {

NetworkCheck* NetworkCheck::NC = nullptr;

NetworkCheck::~NetworkCheck() { ReleaseSingleton(NC, this); }

void NetworkCheck::OnCreate() { RegisterSingleton(NC, this, true); }

// GameManager::GM must be set before this is called, and noInternetCanvas too, as the offline case
// uses it without a check.
void NetworkCheck::CheckInternetConnection() {
    World& world = World::Current();
    switch (world.platform.QueryReachability()) {
        case Reachability::NotReachable:
            m_ReachabilityText = "Not Reachable.";
            GameManager::GM->internetConnection = InternetConnection::Off;
            world.log.Info("No internet");
            // A notice already up is left as it is; only its own button takes it down.
            if (!noInternetCanvas->IsVisible()) noInternetCanvas->Show();
            break;
        case Reachability::ViaCarrierDataNetwork:
            m_ReachabilityText = "Reachable via carrier data network.";
            GameManager::GM->internetConnection = InternetConnection::On;
            world.log.Info("Connection found!!!!!");
            break;
        case Reachability::ViaLocalAreaNetwork:
            m_ReachabilityText = "Reachable via Local Area Network.";
            GameManager::GM->internetConnection = InternetConnection::On;
            break;
    }
}

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Values from 0x10000 up become a surrogate pair. For U+1F600, subtracting 0x10000 leaves 0xF600;
// its top ten bits 0x3D give 0xD83D and its low ten bits 0x200 give 0xDE00. Callers have already
// excluded values above 0x10FFFF.
void PushCodePoint(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Every pass of the loop consumes at least one byte, so it ends on any input. A sequence cut off
// by the end of the data gives one replacement.
std::u16string DecodeUtf8(const unsigned char* p, size_t n) {
    std::u16string out;
    size_t i = 0;
    while (i < n) {
        unsigned char b = p[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // The lead byte gives the length. Bytes 0x80 to 0xC1 cannot start a sequence and get 0;
        // those above 0xF4 match the three-byte test here, so the next line sets them back to 0.
        size_t len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
        if (b > 0xF4) len = 0;
        char32_t cp = len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        size_t k = 1;
        for (; len && k < len && i + k < n; ++k) {
            unsigned char c = p[i + k];
            // Reject overlong forms, surrogates and values above U+10FFFF at the second byte.
            unsigned char lo = 0x80, hi = 0xBF;
            if (k == 1) {
                // These limits make the smallest E0 form U+0800 and the largest ED form U+D7FF,
                // just below the surrogates; F0 starts at U+10000 and F4 stops at U+10FFFF.
                if (b == 0xE0) lo = 0xA0;
                if (b == 0xED) hi = 0x9F;
                if (b == 0xF0) lo = 0x90;
                if (b == 0xF4) hi = 0x8F;
            }
            if (c < lo || c > hi) break;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (len == 0 || k < len) {
            // One replacement for the malformed prefix, then go on after it.
            out.push_back(kReplacement);
            // k counts the good bytes, and the byte that broke the sequence is read again as a new
            // start. E2 82 41 gives one replacement, moves on by 2, and then yields "A".
            i += len == 0 ? 1 : k;
            continue;
        }
        PushCodePoint(out, cp);
        i += len;
    }
    return out;
}

// Units are copied without checking surrogate pairs; EncodeUtf8 deals with unpaired ones. A
// leftover odd byte becomes one replacement.
std::u16string DecodeUtf16(const unsigned char* p, size_t n, bool bigEndian) {
    std::u16string out;
    for (size_t i = 0; i + 1 < n; i += 2)
        out.push_back(static_cast<char16_t>(bigEndian ? (p[i] << 8) | p[i + 1] : p[i] | (p[i + 1] << 8)));
    if (n % 2) out.push_back(kReplacement);
    return out;
}

std::u16string DecodeUtf32(const unsigned char* p, size_t n, bool bigEndian) {
    std::u16string out;
    // Written as i + 3 < n because n - 3 would wrap around for a body shorter than three bytes.
    // One to three leftover bytes give a single replacement.
    for (size_t i = 0; i + 3 < n; i += 4) {
        char32_t cp = bigEndian ? (char32_t(p[i]) << 24) | (char32_t(p[i + 1]) << 16) | (char32_t(p[i + 2]) << 8) | p[i + 3]
                                : (char32_t(p[i + 3]) << 24) | (char32_t(p[i + 2]) << 16) | (char32_t(p[i + 1]) << 8) | p[i];
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            out.push_back(kReplacement);
        else
            PushCodePoint(out, cp);
    }
    if (n % 4) out.push_back(kReplacement);
    return out;
}

// The length check also guards the callers' n - 4, n - 3 and n - 2. The cast is needed because
// plain char may be signed, and 0xFF would then compare as -1.
bool StartsWith(const std::string& s, std::initializer_list<unsigned char> bytes) {
    if (s.size() < bytes.size()) return false;
    size_t i = 0;
    for (unsigned char b : bytes)
        if (static_cast<unsigned char>(s[i++]) != b) return false;
    return true;
}

}  // namespace

// The mark itself is skipped, so it does not appear in the text or use up any of the units kept by
// GetHtmlFromUrl.
std::u16string DecodeBody(const std::string& body) {
    auto* p = reinterpret_cast<const unsigned char*>(body.data());
    const size_t n = body.size();
    // UTF-32 LE shares its first two bytes with UTF-16 LE, so it is tried first.
    if (StartsWith(body, {0xFF, 0xFE, 0x00, 0x00})) return DecodeUtf32(p + 4, n - 4, false);
    if (StartsWith(body, {0x00, 0x00, 0xFE, 0xFF})) return DecodeUtf32(p + 4, n - 4, true);
    if (StartsWith(body, {0xEF, 0xBB, 0xBF})) return DecodeUtf8(p + 3, n - 3);
    if (StartsWith(body, {0xFF, 0xFE})) return DecodeUtf16(p + 2, n - 2, false);
    if (StartsWith(body, {0xFE, 0xFF})) return DecodeUtf16(p + 2, n - 2, true);
    return DecodeUtf8(p, n);
}

std::string EncodeUtf8(const std::u16string& text) {
    std::string out;
    // Picks one to four bytes by the size of the value. 0x20AC takes three: 0xE0 | 2, 0x80 | 2 and
    // 0x80 | 0x2C, which is E2 82 AC.
    auto put = [&](char32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Reverses PushCodePoint: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra ++i skips the second half, which is already used.
            put(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // Half a pair (the cut at 80 units can split one) has no UTF-8 form.
            put(kReplacement);
        } else {
            put(u);
        }
    }
    return out;
}

std::string NetworkCheck::GetHtmlFromUrl(const std::string& resource) {
    std::string html;
    // Creating the request may throw; that failure is the caller's to handle.
    HttpResponse response = World::Current().platform.HttpGet(resource);
    if (!response.ok || response.status < 200 || response.status > 298) return std::string();
    // Starts as all NULs, and copy overwrites at most kHeadLength units without adding a
    // terminator. A 5-unit page therefore keeps 75 NULs, and an accepted but empty page gives 80
    // NULs, which differs from the empty string returned on failure. The NULs are part of the
    // result, so its size() must be used, not a C-string length.
    std::u16string buffer(kHeadLength, u'\0');
    const std::u16string text = DecodeBody(response.body);
    text.copy(buffer.data(), kHeadLength);
    html += EncodeUtf8(buffer);
    return html;
}

}  // namespace fovea
