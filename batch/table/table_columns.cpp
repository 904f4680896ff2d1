/*
 * Lists the card table's columns and gives each its header name in UTF-8. allColumns builds its
 * array once, on the first call, and returns that same array every time after. Its order is the
 * template's, and table_template.cpp pairs it index by index with its example cells, so the two
 * must change together.
 */
#include "batch/table/table_columns.h"

const std::array<Column, kColumnCount>& allColumns() {
    static const std::array<Column, kColumnCount> columns = {
        Column::Title,      Column::Name,      Column::Skill1Name, Column::Skill1Note, Column::Skill2Name,
        Column::Skill2Note, Column::Camp,      Column::Health,     Column::Picture,    Column::TitleOffset,
        Column::NameOffset, Column::TitleFont, Column::NameFont,   Column::SkillFont,  Column::NoteFont,
        Column::CardFile,   Column::FileName,  Column::Copies,
    };
    return columns;
}

const char* columnNameUtf8(Column column) {
    switch (column) {
    case Column::Title:
        return u8"称号";
    case Column::Name:
        return u8"名字";
    case Column::Skill1Name:
        return u8"技能1名字";
    case Column::Skill1Note:
        return u8"技能1注释";
    case Column::Skill2Name:
        return u8"技能2名字";
    case Column::Skill2Note:
        return u8"技能2注释";
    case Column::Camp:
        return u8"阵营";
    case Column::Health:
        return u8"体力";
    case Column::Picture:
        return u8"图片";
    case Column::TitleOffset:
        return u8"称号偏移";
    case Column::NameOffset:
        return u8"名字偏移";
    case Column::TitleFont:
        return u8"称号字体";
    case Column::NameFont:
        return u8"名字字体";
    case Column::SkillFont:
        return u8"技能字体";
    case Column::NoteFont:
        return u8"注释字体";
    case Column::CardFile:
        return u8"卡牌";
    case Column::FileName:
        return u8"文件名";
    case Column::Copies:
        return u8"数量";
    }
    // Reached only for a value outside the enumerators, which gets an empty name.
    return "";
}
