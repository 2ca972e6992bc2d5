#!/usr/bin/env python3
"""Renders the 43 messenger-art emoticon pictures (16 x 16 PNG) from the Noto colour emoji font.

Needs the Debian packages fonts-noto-color-emoji and python3-pil. The pictures are committed,
so building the program needs neither; run this only to change them:
    /usr/bin/python3 render-emoticons.py [font path]
"""
import colorsys
import pathlib
import sys

from PIL import Image, ImageDraw, ImageFont, ImageOps

FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
STRIKE = 109  # the only size at which the font's colour bitmaps exist
SIZE = 16
GREEN_HUE = 0.36

# Picture number = position in this list: (code point, how the glyph is turned into the picture).
# "mirror" flips it left to right, "green" recolours it, "pair" puts pictures 05 and 04 side by side.
EMOJI = [
    ("1F44D", None),      # 00 (Y) thumb up
    ("1F44E", None),      # 01 (N) thumb down
    ("1F37A", None),      # 02 (B) beer mug
    ("1F378", None),      # 03 (D) cocktail glass
    ("1F464", None),      # 04 (X) small figure in blue
    ("1F464", "green"),   # 05 (Z) small figure in green
    ("1F987", None),      # 06 :[ bat
    ("1F481", None),      # 07 (}) figure with an arm out to the right
    ("1F481", "mirror"),  # 08 ({) figure with an arm out to the left
    ("1F642", None),      # 09 :) smiling face
    ("1F600", None),      # 10 :d grinning face
    ("1F62E", None),      # 11 :o surprised face
    ("1F61B", None),      # 12 :p face with tongue out
    ("1F609", None),      # 13 ;) winking face
    ("1F641", None),      # 14 :( sad face
    ("1F615", None),      # 15 :s confused face
    ("1F61E", None),      # 16 :| disappointed face
    ("1F622", None),      # 17 :'( crying face
    ("1F633", None),      # 18 :$ blushing face
    ("1F60E", None),      # 19 (H) face with sunglasses
    ("1F621", None),      # 20 :@ angry red face
    ("1F607", None),      # 21 (A) angel face
    ("1F608", None),      # 22 (6) devil face
    ("2764", None),       # 23 (L) red heart
    ("1F494", None),      # 24 (U) broken heart
    ("1F48B", None),      # 25 (K) red lips
    ("1F381", None),      # 26 (G) gift box
    ("1F339", None),      # 27 (F) red rose
    ("1F940", None),      # 28 (W) wilted rose
    ("1F4F7", None),      # 29 (P) camera
    ("1F39E", None),      # 30 (~) film reel
    ("1F4DE", None),      # 31 (T) telephone receiver
    ("1F431", None),      # 32 (@) cat face
    ("1F436", None),      # 33 (&) dog face
    ("2615", None),       # 34 (C) coffee cup
    ("1F4A1", None),      # 35 (I) light bulb
    ("1F319", None),      # 36 (S) crescent moon
    ("2B50", None),       # 37 (*) star
    ("1F3B5", None),      # 38 (8) music note
    ("2709", None),       # 39 (E) envelope
    ("1F382", None),      # 40 (^) birthday cake
    ("1F552", None),      # 41 (O) clock
    (None, "pair"),       # 42 (M) two small figures in green and blue
]


def glyph(font, code):
    canvas = Image.new("RGBA", (STRIKE * 2, STRIKE * 2), (0, 0, 0, 0))
    ImageDraw.Draw(canvas).text((0, 0), chr(int(code, 16)), font=font, embedded_color=True)
    box = canvas.getbbox()
    if box is None:
        raise SystemExit(f"U+{code} is not in the font")
    return canvas.crop(box)


def square(image):
    side = max(image.size)
    result = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    result.paste(image, ((side - image.width) // 2, (side - image.height) // 2))
    return result


def green(image):
    pixels = image.load()
    for y in range(image.height):
        for x in range(image.width):
            r, g, b, a = pixels[x, y]
            _, s, v = colorsys.rgb_to_hsv(r / 255, g / 255, b / 255)
            r, g, b = colorsys.hsv_to_rgb(GREEN_HUE, s, v)
            pixels[x, y] = (round(r * 255), round(g * 255), round(b * 255), a)
    return image


def pair(left, right):
    # Two figures at three quarters of the picture, the right one in front.
    side = max(left.width, left.height)
    small = side * 3 // 4
    canvas = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    canvas.alpha_composite(square(left).resize((small, small), Image.LANCZOS), (0, side - small))
    canvas.alpha_composite(square(right).resize((small, small), Image.LANCZOS),
                           (side - small, side - small))
    return canvas


def render(font, code, recipe):
    if recipe == "pair":
        blue = glyph(font, EMOJI[4][0])
        return pair(green(blue.copy()), blue)
    image = glyph(font, code)
    if recipe == "mirror":
        image = ImageOps.mirror(image)
    elif recipe == "green":
        image = green(image)
    return image


def main():
    font = ImageFont.truetype(sys.argv[1] if len(sys.argv) > 1 else FONT, STRIKE)
    out = pathlib.Path(__file__).resolve().parent / "emoticons"
    out.mkdir(exist_ok=True)
    assert len(EMOJI) == 43, len(EMOJI)
    for number, (code, recipe) in enumerate(EMOJI):
        picture = square(render(font, code, recipe)).resize((SIZE, SIZE), Image.LANCZOS)
        picture.save(out / f"{number:02d}.png", optimize=True)


if __name__ == "__main__":
    main()
