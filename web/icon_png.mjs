// Makes the page's icon: draws it with the program's own library (draw_icon, a program for
// node) and writes it as a PNG.
//   node icon_png.mjs DRAW_ICON_JS OUTPUT.png SIZE
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import zlib from 'node:zlib';

const [driver, output, sizeText] = process.argv.slice(2);
const size = Number(sizeText);
const raw = `${output}.rgba`;
execFileSync('node', ['--no-experimental-fetch', driver, raw, String(size)], { stdio: 'inherit' });
const rgba = fs.readFileSync(raw);
fs.rmSync(raw);

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(zlib.crc32(body));
  return Buffer.concat([length, body, crc]);
}

// Eight bits a component, RGBA; each row after a filter byte of 0 (none).
const header = Buffer.alloc(13);
header.writeUInt32BE(size, 0);
header.writeUInt32BE(size, 4);
header.set([8, 6, 0, 0, 0], 8);
const rows = [];
for (let y = 0; y < size; ++y) rows.push(Buffer.from([0]), rgba.subarray(y * size * 4, (y + 1) * size * 4));
fs.writeFileSync(output, Buffer.concat([
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
  chunk('IHDR', header),
  chunk('IDAT', zlib.deflateSync(Buffer.concat(rows), { level: 9 })),
  chunk('IEND', Buffer.alloc(0)),
]));
