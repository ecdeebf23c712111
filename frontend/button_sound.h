#pragma once
// The button sound of the menus: the scene's race sound manager plays "Button" as a 2D
// sound; a scene without one stays silent.

void playButtonSound();
