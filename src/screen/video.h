// Screen buffers and video primitives: attribute bytes, 80x25 cell images in
// memory, copies between them and the display, direct prints and paints, and
// the pause counted in scan lines.
//
// Writes never leave their page or buffer: a cell that would fall outside is
// dropped. Text runs past column 80 wrap to the next row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace screen {

using ScreenBuffer = std::array<uint8_t, 4000>;
using Cells = std::span<uint8_t>;  // any memory in the cell layout

void MakeAttribute(int fg, int bg, int& attribute);
int MakeAttribute(int fg, int bg);
void SplitAttribute(int& fg, int& bg, int attribute);
void SetBlinkMode(int flag);
void IsColourDisplay(int& flag);

void ClearBuffer(Cells buffer, int attribute);
void ClearCells(Cells buffer, int attribute, int rows, int columns);
void BufferPrint(Cells buffer, std::string_view text, int row, int column, int attribute);
void BufferPrintWidth(Cells buffer, std::string_view text, int row, int column, int attribute, int width);
void PaintBufferRegion(Cells buffer, int top, int left, int bottom, int right, int attribute);
void PaintBufferRegionWidth(Cells buffer, int top, int left, int bottom, int right, int attribute, int width);
void ReplaceBufferAttribute(Cells buffer, int oldAttribute, int newAttribute);

void SaveScreen(Cells buffer, int page, int fast);
void RestoreScreen(Cells buffer, int page, int fast);
void SaveRegion(Cells store, int top, int left, int bottom, int right, int page, int fast);
void RestoreRegion(Cells store, int top, int left, int bottom, int right, int page, int fast);
void ScreenPrint(std::string_view text, int row, int column, int attribute, int page, int fast);
void PaintRegion(int top, int left, int bottom, int right, int attribute, int page, int fast);
// The time the two take, their retrace waits, spent without writing a cell.
void ScreenPrintTime(size_t length, int row, int column, int fast);
void PaintRegionTime(int top, int left, int bottom, int right, int fast);
void ReplaceScreenAttribute(int oldAttribute, int newAttribute);

void RetraceDelay(uint32_t count);

}  // namespace screen
