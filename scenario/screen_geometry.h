// Where the screens put their lists, panels and headings: every position
// shared by more than one screen is stated here once.
#pragma once

#include "scenario/records.h"

// List rows are hit strictly inside kRowLeft < x < kRowRight.
constexpr int kRowLeft = 120;
constexpr int kRowRight = 520;
constexpr int kListRowHeight = 34;

// Rows of equal height stacked from `top`; Up and Down move the pointer to
// `pointerX`, `inset` pixels below the top of the row they land on.
struct ListGeometry {
  int top;
  int rowHeight;
  int rowCount;
  int pointerX;
  int inset;
};

// The list rows of the choice, system menu, save and load screens.
constexpr ListGeometry MakeRowList(int top, int rowCount) { return {top, kListRowHeight, rowCount, 130, 10}; }

// The top of a row (0-based); the row after the last gives the list's bottom.
constexpr int RowTop(const ListGeometry& list, int row) { return list.top + list.rowHeight * row; }

constexpr int ListBottom(const ListGeometry& list) { return RowTop(list, list.rowCount); }

// The choice panel reaches this far around its rows on every side; the
// headings of the other lists stand at its left edge.
constexpr int kPanelMargin = 10;
constexpr int kPanelLeft = kRowLeft - kPanelMargin;
constexpr int kPanelRight = kRowRight + kPanelMargin;
// The alpha of the panels, headings and title buttons over the scene.
constexpr int kPanelAlpha = 140;

// The system menu and the save and load screens: a heading image above rows
// from y 50, whose labels stand 20 pixels into their row.
constexpr int kHeadingTop = 10;
constexpr int kSystemListTop = 50;
constexpr int kSystemLabelLeft = kRowLeft + 20;
// The rows of the save and load screens, one a slot.
constexpr ListGeometry kSlotList = MakeRowList(kSystemListTop, kSaveSlots);
