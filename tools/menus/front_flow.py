"""The selection-flow scenes ("GameMode", "CarSelection", "LevelSelection", "Menu"); written
by front_pages.py."""


def outputs(content):
    return {}
