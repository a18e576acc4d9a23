#!/usr/bin/python3
"""Writes the two document windows' layouts (and the scroll-bar defaults file) from the texts.

A text file holds one document: its first line is the heading, every further line is one
line of the window as the author broke it. In the privacy policy a line starting with "## "
is a section heading ("##" alone: a blank heading line).
"""
import pathlib
import sys
from xml.sax.saxutils import quoteattr

HERE = pathlib.Path(__file__).resolve().parent
LAYOUTS = HERE.parent.parent / "skin" / "layouts"
LONGEST_LINE = 122

THUMB = "file='scroll.png' source='0,8,8,25' corner='5,5,5,5'"
TRACK = "file='scroll1.png' source='0,0,8,33' corner='4,14,4,14'"
SCROLLBAR = [
    ("width", "8"), ("showbutton1", "true"), ("showbutton2", "true"),
    ("button1normalimage", "file='scroll.png' source='0,0,8,8'"),
    ("button1hotimage", "file='scroll.png' source='0,0,8,8'"),
    ("button1pushedimage", "file='scroll.png' source='0,0,8,8'"),
    ("button2normalimage", "file='scroll.png' source='0,42,8,50'"),
    ("button2hotimage", "file='scroll.png' source='0,42,8,50'"),
    ("button2pushedimage", "file='scroll.png' source='0,42,8,50'"),
    ("thumbnormalimage", THUMB + " "), ("thumbhotimage", THUMB + " "), ("thumbpushedimage", THUMB),
    ("bknormalimage", TRACK), ("bkhotimage", TRACK), ("bkpushedimage", TRACK),
]


def scrollbar_default():
    value = " ".join(f'{name}=&quot;{text}&quot;' for name, text in SCROLLBAR)
    return f'<Default name="VScrollBar" shared="true" value="{value}" />'


def label(font, height, text):
    return f'<Label font="{font}" height="{height}" textcolor="#000000" showhtml="true" text={quoteattr(text)} />'


def document_lines(text_file):
    lines = text_file.read_text(encoding="utf-8").rstrip("\n").split("\n")
    too_long = [line for line in lines if len(line) > LONGEST_LINE]
    if too_long:
        sys.exit(f"{text_file.name}: lines longer than {LONGEST_LINE}: {too_long[:3]}")
    yield label(6, 30, lines[0])
    yield label(6, 20, "")
    for line in lines[1:]:
        if line == "##" or line.startswith("## "):
            yield label(5, 18, line[3:])
        else:
            yield label(0, 16, line)


def document_layout(text_file, size, title):
    rows = "\n".join("\t\t\t" + row for row in document_lines(text_file))
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<Window size="{size}">
	{scrollbar_default()}
	<VerticalLayout bkcolor="#FFFFFFFF" inset="1,1,1,1" bordersize="1" bordercolor="0xFFCACACA">
		<HorizontalLayout height="32" bkimage="head.png">
			<Label name="lblTitle" textpadding="320,0,0,0" text="{title}" textcolor="0xFF000000" />
			<HorizontalLayout width="67">
				<Container />
				<Button name="btn_close" width="14" height="14" padding="8,8,8,0" normalimage="close2.png" hotimage="close2.png" pushedimage="close2.png" />
			</HorizontalLayout>
		</HorizontalLayout>
		<VerticalLayout padding="10,10,10,10" vscrollbar="true" sepheight="4">
{rows}
		</VerticalLayout>
	</VerticalLayout>
</Window>
"""


def main():
    LAYOUTS.mkdir(parents=True, exist_ok=True)
    (LAYOUTS / "eula.xml").write_text(
        document_layout(HERE / "texts" / "eula.txt", "770,555", "License Agreement"), encoding="utf-8")
    (LAYOUTS / "privacypolicy.xml").write_text(
        document_layout(HERE / "texts" / "privacypolicy.txt", "750,555", "Privacy Policy"), encoding="utf-8")
    (LAYOUTS / "default.xml").write_text(
        f'<?xml version="1.0" encoding="UTF-8"?>\n<ScrollbarConfig>\n\t{scrollbar_default()}\n</ScrollbarConfig>\n',
        encoding="utf-8")


if __name__ == "__main__":
    main()
