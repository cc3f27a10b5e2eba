#!/usr/bin/env python3
"""The README's opening paragraph promises only what the editor offers: the brush kinds it names are
those the brush panel lets a user choose, and it offers effects only if the inspector shows a control
for them. A paragraph that names gradients or effects as editor features fails until the editor has them."""
import os
import re
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def read(*path):
    with open(os.path.join(ROOT, *path), encoding="utf-8") as f:
        return f.read()


def opening_paragraph():
    text = read("README.md")
    body = text.split("\n\n")[1]
    return " ".join(body.split())


def offered_brush_kinds():
    panel = read("src", "presentation", "widgets", "brush_floating_panel.cpp")
    return set(re.findall(r"segment\(BrushKindChoice::(\w+)", panel))


def inspector_shows_effects():
    sections = read("src", "presentation", "screens", "editor", "inspector", "driver_sections.cpp")
    return "DriverEffectsGroup" in sections


def promises(paragraph):
    """The sentence that lists what the editor does: the one that opens 'an annotation editor with'."""
    match = re.search(r"annotation editor with (.*?)\.(\s|$)", paragraph)
    return match.group(1).lower() if match else ""


class ReadmePromises(unittest.TestCase):
    def test_the_brush_kinds_named_are_those_offered(self):
        offered = offered_brush_kinds()
        self.assertIn("color", offered)
        listed = promises(opening_paragraph())
        self.assertTrue(listed, "the README's opening no longer lists what the editor does")
        self.assertIn("colour", listed)
        self.assertEqual("image" in listed, "image" in offered)
        self.assertEqual("gradient" in listed, "gradient" in offered, listed)

    def test_effects_are_promised_only_with_a_control_for_them(self):
        listed = promises(opening_paragraph())
        self.assertEqual("effect" in listed, inspector_shows_effects(), listed)


if __name__ == "__main__":
    unittest.main()
