#pragma once
// The palette pane of the side window: 256 colour swatches, 32 across and 8
// down, and the Load and Save buttons. Releasing button 1 on a swatch makes
// its colour the application model's fore colour; with Alt the swatch takes
// the fore colour instead; a double click opens the colour picker on it.
// Swatches are drawn through the display gamma table while it is on; the
// colours kept and handed out are the stored ones.
//
// A palette is a file "<name>.plt" in the folder "Pallete/" of the program
// directory: 256 records of 16 bytes, blue, green, red and alpha as
// little-endian signed 32-bit numbers, swatch 0 first. Loading reads at
// most 256 whole records (a shorter file leaves the other swatches white)
// and keeps every component within 0 to 255; saving writes all 256 and
// replaces the old file only once the new one is whole. "CurPallete" in the
// settings names the palette of the last successful load or save; start-up
// loads it ("sample" when it is missing or not a palette name).
//
// Reaches the application model through theAppModel (app/AppModel.h); the
// main window makes the pane through its pane factory.
//
// Threads: main thread.
#include <array>
#include <cstdint>
#include <string>

#include "imagestore/Handlers.h"
#include "imagestore/PixelColor.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IPushButton.h"

class IGraphicContext;

class ColorPallete : public ICanvas {
public:
  static constexpr uint32_t kPaneId = 4987;
  static constexpr uint32_t kSwatchCanvasId = 4988;
  static constexpr uint32_t kLoadId = 4989;
  static constexpr uint32_t kSaveId = 4990;
  static constexpr int32_t kWidth = 350;
  static constexpr int32_t kHeight = 220;
  static constexpr uint32_t kColumns = 32;
  static constexpr uint32_t kRows = 8;
  static constexpr uint32_t kSwatches = kColumns * kRows;
  static constexpr int32_t kCell = 9;
  static constexpr std::size_t kRecordBytes = 16;
  // Messages: a palette that cannot be loaded (with its file name), or
  // saved.
  static constexpr uint32_t kLoadFailedMessage = 2;
  static constexpr uint32_t kSaveFailedMessage = 3;
  static constexpr const char* kSettingsKey = "CurPallete";
  static constexpr const char* kDefaultName = "sample";

  using Colors = std::array<PixelColor, kSwatches>;

  // Builds the pane, 350 x 220 (its minimum size too), and loads the
  // current palette.
  ColorPallete(IWindow* parent, IWindow* owner);
  ~ColorPallete() override;

  // The program directory's "Pallete" folder, and the file of palette
  // `name` in it: the name and ".plt".
  static std::string palleteFolder();
  static std::string palleteFile(const IString& name);
  // The swatch under a point of the swatch canvas, or -1 outside the grid.
  static int32_t swatchAt(const IPoint& point);

  // White swatches, then the palette that "CurPallete" names.
  void loadCurrentPallete();
  // Reads or writes the palette file of `name` and makes it the current
  // palette, "CurPallete" included. False, with nothing changed, for a
  // name that is no single file name, a file that cannot be read, or one
  // that cannot be written whole.
  bool loadPallete(const IString& name);
  bool savePallete(const IString& name);
  // All swatches at once, on a context of the swatch canvas.
  void drawSwatches(IGraphicContext& context) const;
  // drawSwatches on the swatch canvas now.
  void redrawSwatches();

  const IString& palleteName() const { return name_; }
  const Colors& colors() const { return colors_; }
  void setColor(uint32_t swatch, const PixelColor& color) { colors_[swatch] = color; }
  ICanvas& swatchCanvas() { return swatches_; }
  IPushButton& loadButton() { return load_; }
  IPushButton& saveButton() { return save_; }

  // What the handlers call.
  bool paintWindow(IPaintEvent& event);
  bool mouseClicked(IMouseClickEvent& event);
  bool command(ICommandEvent& event);
  bool systemCommand(ICommandEvent& event);

protected:
  // Runs the colour picker on `color`; true after OK, with the colour
  // chosen.
  virtual bool pickColor(PixelColor& color);

private:
  // Runs the palette dialog in load or save mode; true after OK, with the
  // name chosen.
  bool askName(bool load, IString& name);
  static void whiten(Colors& colors);

  ICanvas swatches_;
  IPushButton load_;
  IPushButton save_;
  CommandHandler<ColorPallete> commandHandler_;
  PaintHandler<ColorPallete> paintHandler_;
  MouseHandler<ColorPallete> mouseHandler_;
  IString name_;
  Colors colors_;
};
