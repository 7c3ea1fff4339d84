#pragma once
// Every object pool that pictures draw from, made in the order the
// application model makes them at start-up and destroyed in the reverse
// order at exit: pictures, sheets, selections, channels, 8-bit and 32-bit
// tiles and path sheets.
//
// Threads: called once each on the main thread, while no picture exists.
void createPicturePools();
void destroyPicturePools();
