export default {id: 'pictures', title: 'Pictures', mount(element) { element.textContent = 'Pictures'; return {}; }};
