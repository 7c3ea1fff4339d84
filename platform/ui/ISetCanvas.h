#pragma once
// A set canvas places its children in decks, in creation order: with
// horizontal decks each deck is a row (the first at the top) and child i
// goes to deck i mod n, column i / n; with vertical decks each deck is a
// column (the first at the left) and child i goes to row i / n of deck
// i mod n. Children keep their sizes; columns are as wide and rows as high
// as their largest child. A margin surrounds the children and a pad lies
// between them. With a text the canvas draws a group frame titled with it,
// the frame of a radio group.
#include <cstdint>

#include "platform/ui/ICanvas.h"

class ISetCanvas : public ICanvas {
public:
  enum DeckOrientation { horizontalDecks, verticalDecks };

  ISetCanvas(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
             const Style& style = visible | clipChildren);

  ISetCanvas& setDeckOrientation(DeckOrientation orientation);
  DeckOrientation deckOrientation() const { return orientation_; }
  ISetCanvas& setDeckCount(uint32_t count);
  uint32_t deckCount() const { return decks_; }
  ISetCanvas& setMargin(const ISize& margin);
  const ISize& margin() const { return margin_; }
  ISetCanvas& setPad(const ISize& pad);
  const ISize& pad() const { return pad_; }
  IWindow& setText(const IString& text) override;
  IString text() const override { return title_; }
  // The size that holds every child with the margins, pads and title.
  ISize requiredSize() const { return minimumSize(); }

protected:
  void layoutChildren() override;
  void childAdded(IWindow*) override { layoutChildren(); }
  ISize calcMinimumSize() const override;
  bool defaultProcessing(IEvent& event) override;

private:
  struct Grid;
  Grid grid() const;
  int32_t titleHeight() const;

  DeckOrientation orientation_ = horizontalDecks;
  uint32_t decks_ = 1;
  ISize margin_{6, 6};
  ISize pad_{6, 6};
  IString title_;
};
