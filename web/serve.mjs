// Serves the page's folder on this machine's loopback address, as any static host would
// serve it: node serve.mjs [FOLDER [PORT]] prints the address and serves until stopped.
// Nothing outside the folder is served; a file with a compressed form beside it
// (FILE.br, FILE.gz) is sent in that form to a browser that accepts it.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// The compressed forms, the best first, as a browser names them in Accept-Encoding.
const kEncodings = [['br', '.br'], ['gzip', '.gz']];

function accepted(request) {
  const header = request.headers['accept-encoding'] || '';
  const named = header.split(',').map((part) => {
    const [name, ...params] = part.trim().split(';');
    const q = params.find((p) => p.trim().startsWith('q='));
    return { name: name.trim(), q: q ? Number(q.trim().slice(2)) : 1 };
  });
  return kEncodings.filter(([name]) => named.some((n) => n.name === name && n.q > 0));
}

function notFound(response) {
  response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
}

// What answers a request with the folder's file.
export function folderFiles(folder) {
  const root = path.resolve(folder);
  return (request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      notFound(response);
      return;
    }
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(root + path.sep) || name.includes('\0')) {
      notFound(response);
      return;
    }
    const headers = {
      'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      Vary: 'Accept-Encoding',
    };
    const forms = accepted(request)
        .map(([encoding, suffix]) => ({ encoding, file: file + suffix }))
        .concat([{ file }]);
    const send = ([form, ...rest]) => {
      if (!form) {
        notFound(response);
        return;
      }
      fs.readFile(form.file, (error, body) => {
        if (error) {
          send(rest);
          return;
        }
        if (form.encoding) headers['Content-Encoding'] = form.encoding;
        response.writeHead(200, headers).end(request.method === 'HEAD' ? undefined : body);
      });
    };
    send(forms);
  };
}

// Starts serving the folder on 127.0.0.1 at the port (0: any free one); resolves to the
// server and the page's address.
export function serve(folder, port = 0) {
  return listen(http.createServer(folderFiles(folder)), port);
}

// Starts the server on 127.0.0.1 at the port; resolves to it and its address.
export function listen(server, port = 0) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, address: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2] || 'build-web/page';
  if (!fs.existsSync(path.join(folder, 'index.html'))) {
    console.error(`serve.mjs: ${folder}/index.html is missing: make web builds it`);
    process.exit(1);
  }
  const port = Number(process.argv[3] || 8000);
  try {
    const { address } = await serve(folder, port);
    console.log(`Serving ${folder}/ at ${address} (Ctrl+C stops)`);
  } catch (error) {
    console.error(`serve.mjs: cannot serve on 127.0.0.1:${port}: ${error.code || error.message}`);
    process.exit(1);
  }
}
