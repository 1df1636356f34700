#!/usr/bin/env python3
"""Splits the web build's assets by when the app needs them:

    tools/web_packs.py ASSETS_DIR SOURCE_DIR BOOT_DIR SITE_DIR

ASSETS_DIR is the assets as a phone gets them (tools/web_assets.sh). Three parts come out:

- BOOT_DIR: what the first frame needs, packed into fovea.data and in the file system before
  the app starts: the fonts, cut down to the characters the app can show (those of the
  content and of the code's own texts, Latin-1 and the common punctuation), and the splash's
  art. Its `listing.txt` names every asset file of all three parts, one a line as
  "<part>\t<path>", so the app knows what will arrive.
- SITE_DIR/files/app.pack: the rest of what the lesson map needs (the content, the controls'
  and the map's art, the sounds), fetched by the page as soon as the code is in.
- SITE_DIR/files/<path>: the clinical pictures and figures as plain files, fetched when the
  app wants them (a category opened, a question shown) and kept by the service worker.

Files already up to date are left alone; files gone from ASSETS_DIR go.
"""
import io
import json
import os
import re
import shutil
import struct
import sys

# The splash: the app's first frame.
BOOT_ART = re.compile(r'^UI/(SplashBackground|Logo)(\.(half|quarter))?\.(png|jpg)$')
# Read by the app before its first frame is up.
BOOT_FILES = re.compile(r'^fonts/[^/]+\.ttf$')
# The lesson map and the controls: everything but the pictures of the categories.
APP_PREFIXES = ('UI/', 'Buttons/', 'Icons/', 'Audio/', 'content/', 'fonts/')
# Not used by the web build: the page has its own icons, and a browser window none; the
# uncompressed copies of start-up art a desktop build may make, too large to download.
SKIPPED = re.compile(r'^UI/AppIcon(\.[a-z]+)?\.png$|(^|/)\.|\.bmp$')
# Character ranges every font keeps besides those found in the texts: Latin-1 and the common
# punctuation, for any text the scan cannot see.
KEPT_RANGES = [(0x20, 0x7E), (0xA0, 0xFF), (0x2010, 0x2027), (0x2030, 0x203A), (0x20AC, 0x20AC), (0x2212, 0x2212),
               (0xFFFD, 0xFFFD)]


def part_of(rel):
    if BOOT_ART.match(rel) or BOOT_FILES.match(rel):
        return 'boot'
    if rel.startswith(APP_PREFIXES):
        return 'app'
    return 'file'


def newer(src, dst):
    return not os.path.exists(dst) or os.path.getmtime(src) > os.path.getmtime(dst)


def characters(assets, source):
    """Every character the app may draw: the content's and the code's string literals."""
    chars = set()
    for top, roots in ((assets, ('content',)), (source, ('src',))):
        for root in roots:
            for dirpath, _, names in os.walk(os.path.join(top, root)):
                for name in names:
                    if name.endswith(('.json', '.cpp', '.h')):
                        with open(os.path.join(dirpath, name), encoding='utf-8', errors='replace') as f:
                            chars.update(f.read())
    return {c for c in chars if ord(c) >= 0x20 and not 0xD800 <= ord(c) <= 0xDFFF}


def subset_font(src, dst, chars):
    from fontTools import subset
    options = subset.Options()
    # SDL_ttf draws without a shaper (no HarfBuzz in the web build): the layout tables go.
    options.layout_features = []
    options.drop_tables += ['GSUB', 'GPOS', 'GDEF']
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.notdef_outline = True
    options.glyph_names = False
    options.hinting = True  # drawn as FreeType draws the whole font
    font = subset.load_font(src, options)
    had = set(font.getBestCmap())
    kept = {c for lo, hi in KEPT_RANGES for c in range(lo, hi + 1)}
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(kept | {ord(c) for c in chars}))
    subsetter.subset(font)
    # A character of the texts that the whole font draws must survive the cut.
    lost = sorted(c for c in chars if ord(c) in had and ord(c) not in font.getBestCmap())
    if lost:
        sys.exit('web_packs: the cut-down %s lost %s' % (os.path.basename(src), ' '.join('U+%04X' % ord(c) for c in lost)))
    subset.save_font(font, dst + '.new', options)
    os.replace(dst + '.new', dst)


def main():
    if len(sys.argv) != 5:
        sys.exit('usage: web_packs.py ASSETS_DIR SOURCE_DIR BOOT_DIR SITE_DIR')
    assets, source, boot, site = (os.path.abspath(a) for a in sys.argv[1:])
    files = []
    for dirpath, dirnames, names in os.walk(assets):
        dirnames.sort()
        for name in sorted(names):
            rel = os.path.relpath(os.path.join(dirpath, name), assets).replace(os.sep, '/')
            if not SKIPPED.search(rel):
                files.append(rel)
    parts = {rel: part_of(rel) for rel in files}

    # The boot part, the fonts cut down.
    wanted_boot = set()
    chars = None
    for rel in (r for r in files if parts[r] == 'boot'):
        src, dst = os.path.join(assets, rel), os.path.join(boot, rel)
        wanted_boot.add(dst)
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        if rel.endswith('.ttf'):
            if newer(src, dst) or newer(__file__, dst):
                chars = chars if chars is not None else characters(assets, source)
                subset_font(src, dst, chars)
        elif newer(src, dst):
            shutil.copy2(src, dst)
    listing = ''.join('%s\t%s\n' % (parts[rel], rel) for rel in files)
    listing_file = os.path.join(boot, 'listing.txt')
    wanted_boot.add(listing_file)
    if not os.path.exists(listing_file) or open(listing_file).read() != listing:
        with open(listing_file, 'w') as f:
            f.write(listing)

    # The app pack: [u32 little-endian index length][index JSON: [[path, size], ...]][bytes].
    out_assets = os.path.join(site, 'files')
    os.makedirs(out_assets, exist_ok=True)
    app = [rel for rel in files if parts[rel] == 'app']
    pack = os.path.join(out_assets, 'app.pack')
    if not os.path.exists(pack) or any(newer(os.path.join(assets, r), pack) for r in app) or newer(listing_file, pack):
        blobs = []
        for rel in app:
            with open(os.path.join(assets, rel), 'rb') as f:
                blobs.append(f.read())
        index = json.dumps([[rel, len(b)] for rel, b in zip(app, blobs)], ensure_ascii=False, separators=(',', ':')).encode()
        body = io.BytesIO()
        body.write(struct.pack('<I', len(index)))
        body.write(index)
        for b in blobs:
            body.write(b)
        with open(pack + '.new', 'wb') as f:
            f.write(body.getvalue())
        os.replace(pack + '.new', pack)

    # The plain files.
    wanted_site = {pack}
    for rel in (r for r in files if parts[r] == 'file'):
        src, dst = os.path.join(assets, rel), os.path.join(out_assets, rel)
        wanted_site.add(dst)
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        if newer(src, dst):
            shutil.copy2(src, dst)

    for top, wanted in ((boot, wanted_boot), (out_assets, wanted_site)):
        for dirpath, _, names in os.walk(top, topdown=False):
            for name in names:
                full = os.path.join(dirpath, name)
                base = full[:-3] if full.endswith(('.gz', '.br')) else full
                if base not in wanted:
                    os.remove(full)
            if dirpath != top and not os.listdir(dirpath):
                os.rmdir(dirpath)


if __name__ == '__main__':
    main()
