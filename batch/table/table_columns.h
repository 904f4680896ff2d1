// The columns of a card table, named by the window's own words.
#pragma once

#include <array>

enum class Column {
    Title,      // 称号
    Name,       // 名字
    Skill1Name, // 技能1名字
    Skill1Note, // 技能1注释
    Skill2Name, // 技能2名字
    Skill2Note, // 技能2注释
    Camp,       // 阵营
    Health,     // 体力
    Picture,    // 图片
    TitleOffset,
    NameOffset,
    TitleFont,
    NameFont,
    SkillFont,
    NoteFont,
    CardFile, // 卡牌
    FileName, // 文件名
    Copies,   // 数量
};
constexpr int kColumnCount = 18;

// Every column, in the template's order.
const std::array<Column, kColumnCount>& allColumns();

// The column's name in the header, in UTF-8: tables arrive in any encoding and are compared
// after the program's codec has converted both sides, whatever compiler built this.
const char* columnNameUtf8(Column column);
