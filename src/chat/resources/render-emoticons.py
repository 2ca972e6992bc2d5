#!/usr/bin/env python3
"""Renders the chat's 67 emoticon pictures (16 x 16 PNG) from the Noto colour emoji font.

Needs the Debian packages fonts-noto-color-emoji and python3-pil. The pictures are committed,
so building the program needs neither; run this only to change them:
    python3 render-emoticons.py [font path]
"""
import pathlib
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
STRIKE = 109  # the only size at which the font's colour bitmaps exist
SIZE = 16

# Picture number = position in this list.
EMOJI = [
    "1F600", "1F603", "1F604", "1F601", "1F606", "1F605", "1F602", "1F923", "1F642", "1F643",
    "1F609", "1F60A", "1F607", "1F60D", "1F618", "1F617", "1F61A", "1F60B", "1F61B", "1F61C",
    "1F61D", "1F911", "1F917", "1F914", "1F910", "1F610", "1F611", "1F636", "1F60F", "1F612",
    "1F644", "1F62C", "1F60C", "1F614", "1F62A", "1F634", "1F637", "1F912", "1F915", "1F922",
    "1F927", "1F635", "1F920", "1F60E", "1F913", "1F615", "1F61F", "1F641", "1F62E", "1F62F",
    "1F632", "1F633", "1F626", "1F628", "1F630", "1F625", "1F622", "1F62D", "1F631", "1F616",
    "1F621", "1F620", "1F608", "1F47F", "1F480", "1F44D", "2764",
]


def render(font, code):
    canvas = Image.new("RGBA", (STRIKE * 2, STRIKE * 2), (0, 0, 0, 0))
    ImageDraw.Draw(canvas).text((0, 0), chr(int(code, 16)), font=font, embedded_color=True)
    box = canvas.getbbox()
    if box is None:
        raise SystemExit(f"U+{code} is not in the font")
    glyph = canvas.crop(box)
    side = max(glyph.size)
    square = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    square.paste(glyph, ((side - glyph.width) // 2, (side - glyph.height) // 2))
    return square.resize((SIZE, SIZE), Image.LANCZOS)


def main():
    font = ImageFont.truetype(sys.argv[1] if len(sys.argv) > 1 else FONT, STRIKE)
    out = pathlib.Path(__file__).resolve().parent / "emoticons"
    out.mkdir(exist_ok=True)
    assert len(EMOJI) == 67, len(EMOJI)
    for number, code in enumerate(EMOJI):
        render(font, code).save(out / f"{number:02d}.png", optimize=True)


if __name__ == "__main__":
    main()
