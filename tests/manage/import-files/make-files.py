#!/usr/bin/python3
# Writes the workbook fixtures of the import tests with openpyxl (python3-openpyxl) and
# gnumeric's ssconvert. The files are kept in the tree; the tests never run this.
import datetime
import subprocess

import openpyxl

# A company list as HR keeps it: an instruction sheet first, the list on the second sheet,
# which is the active one; an empty row, a merged title, the header, employee numbers shown
# with leading zeros, a date column, a department column and the header printed again.
book = openpyxl.Workbook()
notes = book.active
notes.title = "說明"
notes["A1"] = "請勿修改本表格式，名單在第二個工作表。"
sheet = book.create_sheet("名單")
sheet["A2"] = "2026 年會抽獎名單"
sheet.merge_cells("A2:E2")
sheet.append(["編號", "姓名", "部門", "到職日", "電話"])
people = [
    (11003, "張偉", "業務部", datetime.date(2019, 3, 1), "0912000001"),
    (11004, "王芳", "研發部", datetime.date(2020, 7, 15), "0912000002"),
    (11005, "張偉", "研發部", datetime.date(2021, 1, 4), "0912000003"),
    ("編號", "姓名", "部門", "到職日", "電話"),
    (23, "李娜", "總務部", datetime.date(2018, 12, 31), "0912000004"),
]
for person in people:
    sheet.append(list(person))
for row in range(4, sheet.max_row + 1):
    sheet.cell(row=row, column=1).number_format = "0000000"
    sheet.cell(row=row, column=4).number_format = "yyyy-mm-dd"
book.active = 1
book.save("title-rows.xlsx")

# The same list through gnumeric, which writes its own flavour of the format, and as the
# semicolon-separated text a European spreadsheet program saves.
plain = openpyxl.Workbook()
s = plain.active
s.title = "list"
s.append(["No", "Name", "Department"])
for number, name, dept in [("A001", "Anna Müller", "Sales"), ("A002", "Jean Dupont, Jr", "R&D"), ("A003", "Eva Novák", "R&D")]:
    s.append([number, name, dept])
plain.save("/tmp/plain.xlsx")
subprocess.run(["ssconvert", "/tmp/plain.xlsx", "gnumeric.xlsx"], check=True)
subprocess.run(["ssconvert", "--export-type=Gnumeric_stf:stf_assistant", "-O", "separator=; format=raw",
                "/tmp/plain.xlsx", "semicolon.csv"], check=True)
