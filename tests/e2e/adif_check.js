// Reads an ADIF export back with an ADIF parser this project does not write
// (the npm package adif-parser-ts) and compares every record, field by field,
// with the contacts of the band log files it came from, read here on their own
// from the 58-byte records.
//   node adif_check.js NODE_MODULES DIR CONTEST
"use strict";
const fs = require("fs");
const path = require("path");
const { AdifParser } = require(path.join(process.argv[2], "adif-parser-ts"));
const dir = process.argv[3];
const contest = process.argv[4];

const extensions = ["50", "144", "432", "1G2", "2G3", "3G4", "5G6", "10G"];
const frequencies = [
  ["00050.090", "00050.200"], ["00144.050", "00144.250"], ["00432.050", "00432.250"], ["01296.050", "01296.250"],
  ["02320.050", "02320.200"], ["03400.050", "03400.200"], ["05668.050", "05668.200"], ["10368.050", "10368.200"],
];

function fail(message) {
  console.error("FAIL: " + message);
  process.exit(1);
}

// A length-prefixed text of at most max characters at offset.
function text(record, offset, max) {
  const length = Math.min(record[offset], max);
  return record.subarray(offset + 1, offset + 1 + length).toString("latin1");
}

function expectedRecords() {
  const records = [];
  const names = fs.readdirSync(dir);
  extensions.forEach((extension, band) => {
    const wanted = (contest + "." + extension).toUpperCase();
    const name = names.find((n) => n.toUpperCase() === wanted);
    if (!name) return;
    const bytes = fs.readFileSync(path.join(dir, name));
    for (let at = 0; at + 58 <= bytes.length; at += 58) {
      const r = bytes.subarray(at, at + 58);
      const date = text(r, 5, 6);
      const mode = text(r, 45, 3);
      const locator = text(r, 49, 6);
      const year = Number(date.substring(4, 6));
      const fields = {
        call: text(r, 17, 14).substring(0, 12).replace(/ /g, ""),
        qso_date: (year > 90 ? "19" : "20") + date.substring(4, 6) + date.substring(2, 4) + date.substring(0, 2),
        time_on: text(r, 12, 4),
        freq: frequencies[band][mode.startsWith("S") ? 1 : 0],
        mode: mode.replace(/ /g, ""),
        rst_sent: text(r, 32, 3).replace(/ /g, ""),
        rst_rcvd: text(r, 36, 3).replace(/ /g, ""),
      };
      const cancelled = locator === "\xfe".repeat(6);
      if (!cancelled && /^[A-R]{2}[0-9]{2}([A-X]{2})?$/.test(locator)) fields.gridsquare = locator;
      records.push(fields);
    }
  });
  return records;
}

const adifName = fs.readdirSync(dir).find((n) => n.toUpperCase() === (contest + ".ADI").toUpperCase());
if (!adifName) fail("no ADIF file");
const parsed = AdifParser.parseAdi(fs.readFileSync(path.join(dir, adifName), "latin1"));
const expected = expectedRecords();
if (!parsed.header || !/^Export from QUOKLOG ver 5\.45 \*\*\* \S+ \*\*\* \d{6}$/.test(parsed.header.text.trim()))
  fail("header text: " + JSON.stringify(parsed.header));
const records = parsed.records || [];
if (records.length !== expected.length) fail(`${records.length} records read, ${expected.length} contacts in the band logs`);
records.forEach((got, i) => {
  const want = expected[i];
  const keys = Object.keys(got).sort().join(",");
  if (keys !== Object.keys(want).sort().join(",")) fail(`record ${i + 1}: fields ${keys}, expected ${Object.keys(want).sort()}`);
  for (const key of Object.keys(want))
    if (got[key] !== want[key]) fail(`record ${i + 1}: ${key} is ${JSON.stringify(got[key])}, expected ${JSON.stringify(want[key])}`);
});
console.log(`${records.length} records read back, every field as in the band logs`);
